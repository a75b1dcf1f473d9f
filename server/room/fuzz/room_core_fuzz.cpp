// libFuzzer target: up to four connections do whatever the input says (raw
// bytes, request lines, sealed lines, closes, time jumps) next to two
// well-behaved players in room 1. Afterwards the two must still be seated and
// relaying to each other, and a newcomer must still be served.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/hash_envelope.h"
#include "server/room/memory_harness.h"

namespace {

using namespace boomgrid;
using namespace boomgrid::room;

constexpr std::string_view salt = "FuzzSaltFuzzSaltFuzzSaltFuzzSalt";

// Beginnings that steer the input into every request and in-room command.
constexpr std::string_view prefixes[] = {
    "V ",  "RI", "RI 1", "ST", "Q", "C d2playerlimit=", "C d2playerlimit=4&d2roomname=x ", "J 1 ", "1 ", "2 ",
    "/W ", "/W 1 &thispl=", "/W 2 &room_creator_kick=1&thispl=1&", "&tms=", "/DRA ", "/HB", "&thispl=", "P ",
    "J ", "OK ", "",
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
  std::string_view bytes() {
    std::size_t length = byte();
    length = std::min(length, size_ - at_);
    std::string_view out(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void require(bool condition) {
  if (!condition) std::abort();
}

RoomSettings fuzz_settings() {
  RoomSettings settings;
  settings.hash_salt = salt;
  settings.max_line_length = 300;
  settings.max_rooms = 3;
  // Room for the two players, the four fuzzed connections and one newcomer.
  settings.max_connections = 7;
  settings.max_connections_per_address = 4;
  return settings;
}

std::string sealed(std::string_view payload) { return seal_envelope(salt, payload) + "\n"; }

struct Bystanders {
  ConnectionId alice = 0;
  ConnectionId bob = 0;
  Millis last_heartbeat = 0;
};

Bystanders seat_bystanders(MemoryHarness& harness) {
  Bystanders pair;
  pair.alice = harness.connect("198.51.100.1");
  harness.send_line(pair.alice, "C d2mapid=1&d2playerlimit=4&d2roomname=x 1 Alice");
  pair.bob = harness.connect("198.51.100.2");
  harness.send_line(pair.bob, "1 2 Bob");
  pair.last_heartbeat = harness.now();
  return pair;
}

void keep_alive(MemoryHarness& harness, Bystanders& pair) {
  if (harness.now() - pair.last_heartbeat < 10'000) return;
  harness.send(pair.alice, sealed("/HB"));
  harness.send(pair.bob, sealed("/HB"));
  pair.last_heartbeat = harness.now();
}

void check_bystanders(MemoryHarness& harness, const Bystanders& pair) {
  require(!harness.closed_by_server(pair.alice) && !harness.closed_by_server(pair.bob));
  // Every line a player gets is either a bare reply or sealed with the salt.
  for (ConnectionId id : {pair.alice, pair.bob}) {
    for (const std::string& line : harness.take_lines(id)) {
      bool bare = line.starts_with("R?") || line.starts_with("RI") || line.starts_with("ER") || line.starts_with("ST");
      require(bare || open_envelope(salt, line).has_value());
    }
  }
  std::string probe = seal_envelope(salt, "&probe=1&thispl=1&");
  harness.send_line(pair.alice, probe);
  // Bob may be owed the clock, which then rides along just before the probe.
  std::vector<std::string> at_bob = harness.take_lines(pair.bob);
  require(!at_bob.empty() && at_bob.back() == probe);
  require(at_bob.size() == 1 || (at_bob.size() == 2 && open_envelope(salt, at_bob[0]).value_or("").starts_with("&tms=")));
  require(harness.take_lines(pair.alice).empty());

  ConnectionId newcomer = harness.connect("203.0.113.7");
  std::vector<std::string> greeting = harness.take_lines(newcomer);
  require(greeting == std::vector<std::string>{"R?"});
  harness.send_line(newcomer, "RI");
  std::vector<std::string> list = harness.take_lines(newcomer);
  require(list.size() == 2 && list[0].starts_with("RI D2 ") && list[1] == "R?");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryHarness harness(fuzz_settings(), 1'000'000, 100);
  Bystanders pair = seat_bystanders(harness);
  ConnectionId fuzzed[4] = {};
  Input input(data, size);
  while (!input.empty()) {
    std::uint8_t op = input.byte();
    ConnectionId& target = fuzzed[(op >> 4) & 3];
    switch (op & 7) {
      case 0:
        if (target == 0 || harness.closed_by_server(target)) target = harness.connect("192.0.2.1");
        break;
      case 1:
        if (target != 0) harness.close(target);
        target = 0;
        break;
      case 2:
        if (target != 0) harness.send(target, input.bytes());
        break;
      case 3: {
        std::string line(prefixes[input.byte() % std::size(prefixes)]);
        line += input.bytes();
        if (target != 0) harness.send_line(target, line);
        break;
      }
      case 4: {
        std::string payload(prefixes[input.byte() % std::size(prefixes)]);
        payload += input.bytes();
        if (target != 0) harness.send(target, sealed(payload));
        break;
      }
      case 5:
        keep_alive(harness, pair);
        harness.advance(static_cast<Millis>(input.byte()) * 100);
        keep_alive(harness, pair);
        break;
      default:
        if (target != 0) (void)harness.take_bytes(target);
        break;
    }
  }
  check_bystanders(harness, pair);
  return 0;
}
