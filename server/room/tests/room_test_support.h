#pragma once
// Shared fixture of the core tests: a harness with a known salt and helpers
// that play a well-behaved client. Every line a test reads goes through
// `payloads`, which also checks the envelope rule: "R?", "RI" and "ER" lines
// come bare, every other line sealed with the right digest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hash_envelope.h"
#include "server/room/memory_harness.h"

namespace boomgrid::room::testing {

inline constexpr std::string_view test_salt = "T3stSaltT3stSaltT3stSaltT3stSalt";

inline RoomSettings test_settings() {
  RoomSettings settings;
  settings.hash_salt = test_salt;
  return settings;
}

inline std::string room_arguments(int limit, std::string_view name = "Red%Fox") {
  return "d2mapid=3&d2mapname=Map_3&d2playerlimit=" + std::to_string(limit) + "&d2roomname=" + std::string(name) +
         "&d2gametype=1&d2gametype_name=Beginner%(-10)";
}

inline bool is_bare_reply(std::string_view line) {
  return line.starts_with("R?") || line.starts_with("RI") || line.starts_with("ER") || line.starts_with("ST");
}

class RoomTest : public ::testing::Test {
 protected:
  explicit RoomTest(RoomSettings settings = test_settings()) : harness(settings), salt(settings.hash_salt) {}

  std::string seal(std::string_view payload) const {
    return salt.empty() ? std::string(payload) : seal_envelope(salt, payload);
  }

  // Lines received since the last call, envelopes checked and removed.
  std::vector<std::string> payloads(ConnectionId id) {
    std::vector<std::string> out;
    for (std::string& line : harness.take_lines(id)) {
      if (salt.empty() || is_bare_reply(line)) {
        EXPECT_FALSE(!salt.empty() && looks_enveloped(line) && open_envelope(salt, line)) << "sealed: " << line;
        out.push_back(line);
        continue;
      }
      std::optional<std::string_view> opened = open_envelope(salt, line);
      EXPECT_TRUE(opened) << "not sealed: " << line;
      out.emplace_back(opened ? *opened : std::string_view(line));
    }
    return out;
  }

  // Lines without the clock lines, which arrive every second.
  std::vector<std::string> without_clock(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("&tms="); });
    return lines;
  }

  std::vector<std::string> received(ConnectionId id) { return without_clock(payloads(id)); }

  ConnectionId create(int limit = 4, std::string_view user = "1 Alice") {
    ConnectionId id = harness.connect();
    harness.send_line(id, "C " + room_arguments(limit) + " " + std::string(user));
    (void)harness.take_bytes(id);
    return id;
  }

  // A lobby connection whose greeting prompt has been read.
  ConnectionId greeted() {
    ConnectionId id = harness.connect();
    (void)harness.take_bytes(id);
    return id;
  }

  ConnectionId join(int room, std::string_view user) {
    ConnectionId id = greeted();
    harness.send_line(id, std::to_string(room) + " " + std::string(user));
    return id;
  }

  // A room-wide line as the client sends it: variables, then the sender id.
  std::string room_line(std::string_view variables, int slot) const {
    return seal(std::string(variables) + "&thispl=" + std::to_string(slot) + "&");
  }

  void drain(std::initializer_list<ConnectionId> ids) {
    for (ConnectionId id : ids) (void)harness.take_bytes(id);
  }

  MemoryHarness harness;
  std::string salt;
};

using Lines = std::vector<std::string>;

}  // namespace boomgrid::room::testing
