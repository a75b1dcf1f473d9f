// Room list flood: what a crowd of room list readers costs an unrelated room.
//
// A probe pair (127.0.0.1) sits in a room of its own: one player sends a
// room-wide line every 25 ms, the other measures how long each takes. The
// probe runs quiet, then while attackers from other loopback addresses
// (127.0.0.2 and up) fill the room list with the largest rooms they are
// allowed (3.8 kB of arguments and 4 kB of "/DRA" tried for each) and then
// ask for the list in a loop, reconnecting whenever the server ends them. The
// quiet run is the baseline: the result is the flooded p99 over the quiet p99.
//   room_list_flood --port P [--creators 40] [--readers 120] [--seconds 5]
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "blocking_line_socket.h"
#include "common/dev_defaults.h"
#include "common/hash_envelope.h"
#include "latency_histogram.h"

namespace {

using namespace boomgrid::room::bench;
using Clock = std::chrono::steady_clock;

struct Options {
  std::uint16_t port = 0;
  int creators = 30;  // 30 rooms of 7.8 kB: a 236 kB answer, just under the write queue limit
  int readers = 120;
  int per_address = 60;
  double seconds = 5;
  std::string salt{boomgrid::dev_hash_salt};
};

std::string arguments(const std::string& name) {
  return "d2mapid=2&d2mapname=Map_2&d2playerlimit=4&d2roomname=" + name +
         "&d2gametype=2&d2gametype_name=Advanced%(+10)";
}

// The n-th attacker connection's address: per_address on each of 127.0.0.2, .3, ...
std::string attacker_address(int n, int per_address) { return "127.0.0." + std::to_string(2 + n / per_address); }

std::int64_t micros_now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

std::string seal(const Options& options, const std::string& payload) {
  return options.salt.empty() ? payload : boomgrid::seal_envelope(options.salt, payload);
}

std::string open_line(const Options& options, const std::string& line) {
  if (options.salt.empty()) return line;
  auto payload = boomgrid::open_envelope(options.salt, line);
  return payload ? std::string(*payload) : line;
}

// Creators stay connected (their rooms last as long as they do).
std::vector<std::unique_ptr<BlockingLineSocket>> fill_room_list(const Options& options, std::size_t& rooms) {
  std::vector<std::unique_ptr<BlockingLineSocket>> creators;
  for (int i = 0; i < options.creators; ++i) {
    try {
      auto socket = std::make_unique<BlockingLineSocket>("127.0.0.1", options.port,
                                                         attacker_address(i, options.per_address));
      (void)socket->read_line();  // R?
      socket->send_line("C " + arguments(std::string(3800, 'x')) + " " + std::to_string(5000 + i) + " Flood");
      std::string answer = socket->read_line();
      if (!answer.starts_with("ER")) {
        ++rooms;
      } else {
        (void)socket->read_line();  // R?
        socket->send_line("C " + arguments("Flood" + std::to_string(i)) + " " + std::to_string(5000 + i) + " Flood");
        if (open_line(options, socket->read_line()).starts_with("OK")) ++rooms;
      }
      socket->send_line(seal(options, "/DRA team1count=" + std::string(4000, '1') + "&"));
      creators.push_back(std::move(socket));
    } catch (const std::exception&) {
    }
  }
  return creators;
}

struct ReaderTotals {
  std::atomic<std::uint64_t> answers{0};
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<std::uint64_t> reconnects{0};
};

void read_lists(const Options& options, int first, int count, const std::atomic<bool>& stop, ReaderTotals& totals) {
  std::vector<std::unique_ptr<BlockingLineSocket>> sockets(static_cast<std::size_t>(count));
  while (!stop) {
    for (int i = 0; i < count && !stop; ++i) {
      auto& socket = sockets[static_cast<std::size_t>(i)];
      try {
        if (!socket) {
          socket = std::make_unique<BlockingLineSocket>("127.0.0.1", options.port,
                                                        attacker_address(options.creators + first + i, options.per_address));
          (void)socket->read_line();
          ++totals.reconnects;
        }
        socket->send_line("RI");
        std::string line = socket->read_line();
        if (!line.starts_with("RI D2")) throw std::runtime_error("refused");
        ++totals.answers;
        totals.bytes += line.size() + 1;
        (void)socket->read_line();  // R?
      } catch (const std::exception&) {
        socket.reset();
      }
    }
  }
}

// Latency of room-wide lines between the two probe players, for `seconds`.
LatencyHistogram probe(const Options& options, BlockingLineSocket& sender, BlockingLineSocket& receiver) {
  LatencyHistogram histogram;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      std::string line;
      try {
        line = open_line(options, receiver.read_line());
      } catch (const std::exception&) {
        return;
      }
      if (!line.starts_with("&probe=")) continue;
      std::int64_t sent = std::atoll(line.c_str() + 7);
      histogram.record(micros_now() - sent);
    }
  });
  auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
  while (Clock::now() < end) {
    sender.send_line(seal(options, "&probe=" + std::to_string(micros_now()) + "&thispl=1&"));
    std::this_thread::sleep_for(std::chrono::milliseconds(25));  // under the 50 lines/s limit
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  done = true;
  sender.send_line(seal(options, "&probe=" + std::to_string(micros_now()) + "&thispl=1&"));
  reader.join();
  return histogram;
}

void report(const char* phase, const LatencyHistogram& histogram) {
  std::printf("%s: lines %llu p50 %.2f ms p99 %.2f ms max %.2f ms\n", phase,
              static_cast<unsigned long long>(histogram.count()), histogram.quantile(0.5) / 1000.0,
              histogram.quantile(0.99) / 1000.0, histogram.max() / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"room_list_flood: an unrelated room's latency while others flood the room list"};
  app.add_option("--port", options.port)->required();
  app.add_option("--creators", options.creators, "attacker connections that make rooms");
  app.add_option("--readers", options.readers, "attacker connections that ask for the list in a loop");
  app.add_option("--per-address", options.per_address, "attacker connections per loopback address");
  app.add_option("--seconds", options.seconds, "seconds of each phase");
  app.add_option("--salt", options.salt, "the server's hash salt (empty: envelope off)");
  CLI11_PARSE(app, argc, argv);

  BlockingLineSocket sender("127.0.0.1", options.port);
  (void)sender.read_line();
  sender.send_line("C " + arguments("Probe") + " 1 Probe");
  BlockingLineSocket receiver("127.0.0.1", options.port);
  (void)receiver.read_line();
  std::string room;
  do room = open_line(options, sender.read_line());
  while (!room.starts_with("OK"));
  receiver.send_line("1 2 Listener");

  LatencyHistogram quiet = probe(options, sender, receiver);

  std::size_t rooms = 1;
  auto creators = fill_room_list(options, rooms);
  std::atomic<bool> stop{false};
  ReaderTotals totals;
  std::vector<std::thread> threads;
  constexpr int reader_threads = 8;
  for (int t = 0; t < reader_threads; ++t) {
    int first = options.readers * t / reader_threads;
    int last = options.readers * (t + 1) / reader_threads;
    threads.emplace_back([&, first, last] { read_lists(options, first, last - first, stop, totals); });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::uint64_t answers_before = totals.answers;
  std::uint64_t bytes_before = totals.bytes;
  LatencyHistogram flooded = probe(options, sender, receiver);
  std::uint64_t answers = totals.answers - answers_before;
  std::uint64_t bytes = totals.bytes - bytes_before;
  stop = true;
  for (auto& thread : threads) thread.join();

  report("quiet", quiet);
  report("flooded", flooded);
  std::printf("rooms listed %zu, room list answers %.0f/s, %.1f MB/s, mean answer %.0f bytes, reconnects %llu\n", rooms,
              answers / options.seconds, bytes / options.seconds / 1e6, answers ? double(bytes) / answers : 0.0,
              static_cast<unsigned long long>(totals.reconnects.load()));
  double quiet_p99 = std::max<double>(1.0, static_cast<double>(quiet.quantile(0.99)));
  std::printf("RESULT p99_ratio=%.2f quiet_p99_ms=%.2f flooded_p99_ms=%.2f flooded_max_ms=%.2f\n",
              flooded.quantile(0.99) / quiet_p99, quiet.quantile(0.99) / 1000.0, flooded.quantile(0.99) / 1000.0,
              flooded.max() / 1000.0);
  return 0;
}
