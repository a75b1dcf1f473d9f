#include "room_test_support.h"

#include <algorithm>

#include "server/room/digest_referee.h"

namespace boomgrid::room::testing {
namespace {

class RoomDigests : public RoomTest {
 protected:
  explicit RoomDigests(RoomSettings settings = test_settings()) : RoomTest(std::move(settings)) {}
  void fill_four() {
    players = {create(4, "1 Alice"), join(1, "2 Bob"), join(1, "3 Carol"), join(1, "4 Dave")};
    for (ConnectionId id : players) drain({id});
  }
  // Player `slot`'s message carrying its digest of `point`.
  std::string digest_line(int slot, int64_t point, std::string_view hex) const {
    const std::string n = std::to_string(slot);
    return room_line("&pl" + n + "xtg=20&pl" + n + "digest=" + std::to_string(point) + ":" + std::string(hex) +
                         "&pl" + n + "alivetms=40000",
                     slot);
  }
  std::vector<std::string> digest_log() const {
    std::vector<std::string> lines;
    for (const std::string& line : harness.log_lines())
      if (line.find("digest") != std::string::npos) lines.push_back(line);
    return lines;
  }
  std::vector<ConnectionId> players;
};

TEST_F(RoomDigests, TheOddClientIsLoggedByRoomSlotAndPointAndItsLineStillRelayed) {
  fill_four();
  const std::string odd = digest_line(3, 15000, "0123456789abcdef");
  for (int slot = 1; slot <= 4; ++slot) {
    const std::string line = slot == 3 ? odd : digest_line(slot, 15000, "fedcba9876543210");
    harness.send_line(players[static_cast<size_t>(slot - 1)], line);
  }
  EXPECT_EQ(digest_log(), (Lines{"room 1 slot 3: match digest differs from the others at point 15000"}));
  // Relayed as it came, to everyone but its sender.
  const Lines to_alice = harness.take_lines(players[0]);
  EXPECT_EQ(std::count(to_alice.begin(), to_alice.end(), odd), 1);
  EXPECT_EQ(std::count_if(to_alice.begin(), to_alice.end(), [](const std::string& l) { return l.find("digest") != std::string::npos; }), 3);
}

TEST_F(RoomDigests, AgreeingClientsAndMalformedOrForeignDigestsLogNothing) {
  fill_four();
  for (int slot = 1; slot <= 4; ++slot)
    harness.send_line(players[static_cast<size_t>(slot - 1)], digest_line(slot, 5000, "fedcba9876543210"));
  // Bob sends a broken digest, and Carol's line names Dave's digest
  // (pl4digest from slot 3 is not Carol's to give).
  harness.send_line(players[1], room_line("&pl2digest=10000:XYZ&pl2alivetms=1", 2));
  harness.send_line(players[2], room_line("&pl4digest=10000:0000000000000000&pl3alivetms=1", 3));
  for (int slot : {1, 4}) harness.send_line(players[static_cast<size_t>(slot - 1)], digest_line(slot, 10000, "1111111111111111"));
  harness.advance(DigestReferee::report_wait_ms + 1'000);
  EXPECT_EQ(digest_log(), (Lines{}));
}

TEST_F(RoomDigests, APointSomeNeverReportIsDecidedAfterItsWait) {
  fill_four();
  harness.send_line(players[0], digest_line(1, 5000, "1111111111111111"));
  harness.send_line(players[1], digest_line(2, 5000, "1111111111111111"));
  harness.send_line(players[3], digest_line(4, 5000, "2222222222222222"));
  EXPECT_EQ(digest_log(), (Lines{}));
  harness.advance(DigestReferee::report_wait_ms + 1'000);
  EXPECT_EQ(digest_log(), (Lines{"room 1 slot 4: match digest differs from the others at point 5000"}));
}

// Only rooms with waiting points are settled: each is decided after its
// wait, oldest room first whatever order the reports came in, a room that
// ended while it waited is passed over, and a room decided once is decided
// again for its next point.
TEST_F(RoomDigests, WaitingPointsAreDecidedRoomByRoomAndAgainForLaterPoints) {
  fill_four();  // room 1
  std::vector<ConnectionId> second = {create(4, "5 Erin"), join(2, "6 Finn"), join(2, "7 Gus"), join(2, "11 Kim")};
  std::vector<ConnectionId> third = {create(4, "8 Hal"), join(3, "9 Ida"), join(3, "10 Jo")};
  for (ConnectionId id : second) drain({id});
  for (ConnectionId id : third) drain({id});
  auto report = [&](const std::vector<ConnectionId>& room, int slot, int64_t point, std::string_view hex) {
    harness.send_line(room[static_cast<size_t>(slot - 1)], digest_line(slot, point, hex));
  };
  // Each room has one slot that has not reported yet, so every point waits.
  report(third, 1, 7000, "3333333333333333");
  report(third, 2, 7000, "4444444444444444");
  report(second, 1, 6000, "5555555555555555");
  report(second, 3, 6000, "6666666666666666");
  report(second, 2, 6000, "5555555555555555");
  report(players, 4, 5000, "2222222222222222");
  report(players, 1, 5000, "1111111111111111");
  report(players, 2, 5000, "1111111111111111");
  for (ConnectionId id : third) harness.close(id);
  EXPECT_EQ(digest_log(), (Lines{}));
  harness.advance(DigestReferee::report_wait_ms + 1'000);
  EXPECT_EQ(digest_log(), (Lines{"room 1 slot 4: match digest differs from the others at point 5000",
                                 "room 2 slot 3: match digest differs from the others at point 6000"}));

  report(players, 2, 9000, "7777777777777777");
  report(players, 3, 9000, "8888888888888888");
  report(players, 4, 9000, "8888888888888888");
  harness.advance(DigestReferee::report_wait_ms + 1'000);
  EXPECT_EQ(digest_log().back(), "room 1 slot 2: match digest differs from the others at point 9000");
  EXPECT_EQ(digest_log().size(), 3u);
}

RoomSettings twelve_player_settings() {
  RoomSettings settings = test_settings();
  settings.max_room_players = 12;
  return settings;
}

// Slots of two digits: slot 1's own variable is pl1digest, not pl11digest,
// and slot 11's is its own.
class TwelvePlayerRoomDigests : public RoomDigests {
 protected:
  TwelvePlayerRoomDigests() : RoomDigests(twelve_player_settings()) {}
};

TEST_F(TwelvePlayerRoomDigests, EachSlotIsJudgedByItsOwnDigestVariableOnly) {
  players = {create(12, "1 P1")};
  for (int slot = 2; slot <= 12; ++slot) players.push_back(join(1, std::to_string(slot) + " P" + std::to_string(slot)));
  for (ConnectionId id : players) drain({id});
  for (int slot = 1; slot <= 12; ++slot) {
    const std::string hex = slot == 11 ? "0123456789abcdef" : "fedcba9876543210";
    std::string line = digest_line(slot, 20000, hex);
    // Slot 1 also carries slot 11's digest; it is not slot 1's to give.
    if (slot == 1) line = room_line("&pl11digest=20000:0123456789abcdef&pl1digest=20000:" + hex, 1);
    harness.send_line(players[static_cast<size_t>(slot - 1)], line);
  }
  EXPECT_EQ(digest_log(), (Lines{"room 1 slot 11: match digest differs from the others at point 20000"}));
}

}  // namespace
}  // namespace boomgrid::room::testing
