// A front hands the core a whole loop round's reads at once, and the core
// checks their envelopes together before it handles the lines. Whatever the
// round holds, every client must get the same bytes, and the log say the
// same, as when the same reads come one connection at a time.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "server/room/tests/room_test_support.h"

namespace boomgrid::room {
namespace {

using testing::room_arguments;
using testing::test_salt;

struct Read {
  std::size_t client;
  std::string bytes;
};
using Round = std::vector<Read>;

std::string sealed_line(std::string_view variables, int slot) {
  return seal_envelope(test_salt, std::string(variables) + "&thispl=" + std::to_string(slot) + "&") + "\n";
}

TEST(RoundArrivals, ARoundReadTogetherEndsAsTheSameReadsOneByOne) {
  RoomSettings settings = testing::test_settings();
  settings.max_line_length = 256;
  MemoryHarness one_by_one(settings);
  MemoryHarness together(settings);
  constexpr std::size_t clients = 5;
  std::array<ConnectionId, clients> ids{};
  for (MemoryHarness* harness : {&one_by_one, &together}) {
    for (std::size_t i = 0; i < clients; ++i) ids[i] = harness->connect();
    harness->send_line(ids[0], "C " + room_arguments(4) + " 1 Alice");
    harness->send_line(ids[1], "1 2 Bob");
    harness->send_line(ids[2], "1 3 Carol");
    harness->send_line(ids[4], "1 5 Erin");
  }
  const std::string third = sealed_line("&x=3", 1);
  std::string tampered = sealed_line("&x=9", 2);
  tampered[3] = '8';
  std::string with_return = sealed_line("&x=5", 4);
  with_return.insert(with_return.size() - 1, "\r");
  const std::vector<Round> rounds = {
      {{0, sealed_line("&x=1", 1) + sealed_line("&x=2", 1) + third.substr(0, 40)},
       {1, tampered},
       {2, sealed_line("&tms=5", 3)},
       {3, "RI\n"},
       {4, seal_envelope(test_salt, "/W 1 &ping=1&thispl=4&") + "\n"}},
      {{0, third.substr(40) + sealed_line("&x=4", 2)},
       {1, "Q\n" + sealed_line("&x=6", 2)},
       {2, std::string(300, 'y') + "\n" + sealed_line("&x=7", 3)},
       {4, with_return + "\n"}},
      {{3, "1 4 Dave\n" + sealed_line("&x=8", 2)}, {0, sealed_line("&pl1digest=1766624005000:0123456789abcdef", 1)}},
      {{4, sealed_line("&x=10", 4)}},
  };
  for (const Round& round : rounds) {
    std::vector<Arrival> arrivals;
    for (const Read& read : round) {
      one_by_one.send(ids[read.client], read.bytes);
      arrivals.push_back({ids[read.client], read.bytes});
    }
    together.send_together(arrivals);
    for (MemoryHarness* harness : {&one_by_one, &together}) harness->advance(30);
    for (std::size_t i = 0; i < clients; ++i) {
      EXPECT_EQ(together.take_bytes(ids[i]), one_by_one.take_bytes(ids[i])) << "client " << i;
      EXPECT_EQ(together.closed_by_server(ids[i]), one_by_one.closed_by_server(ids[i])) << "client " << i;
    }
  }
  EXPECT_EQ(together.log_lines(), one_by_one.log_lines());
  EXPECT_EQ(together.core().counters().lines_in, one_by_one.core().counters().lines_in);
  EXPECT_EQ(together.core().counters().dropped_lines, one_by_one.core().counters().dropped_lines);
  // The rounds did what they hold: a quit, a line too long, dropped lines.
  EXPECT_TRUE(together.closed_by_server(ids[1]));
  EXPECT_TRUE(together.closed_by_server(ids[2]));
  EXPECT_EQ(together.core().counters().dropped_lines.at("envelope"), 1u);
  EXPECT_EQ(together.core().counters().dropped_lines.at("server variable"), 1u);
  EXPECT_EQ(together.core().counters().dropped_lines.at("sender"), 1u);
  EXPECT_EQ(together.core().status().players, 3u);
}

}  // namespace
}  // namespace boomgrid::room
