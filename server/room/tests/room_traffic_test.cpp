/*
 * Plays clients against an in-memory room server and checks line by line what reaches whom:
 * entries, leavers, relayed lines, whispers, kicks, room descriptions and the clock. Reading a
 * client's lines also uses them up, so each expectation covers what came since the last read, and
 * drain clears the way for the next step. take_lines gives the lines as sent, envelope included;
 * payloads and received give the text inside, and received leaves out the clock as well. Time
 * moves when a test advances the harness, so lines sent without an advance share one moment.
 */
#include <algorithm>

#include "room_test_support.h"

namespace boomgrid::room::testing {
namespace {

class RoomTraffic : public RoomTest {
 protected:
  // A room of four with Alice, Bob and Carol in slots 1 to 3.
  void fill_three() {
    // Slots follow the order of arrival, so these calls must stay in this order: the tests write
    // slot numbers 1, 2 and 3 into their lines.
    alice = create(4, "1 Alice");
    bob = join(1, "1043 Bob Stone");
    carol = join(1, "-7 Carol");
    drain({alice, bob, carol});
  }
  // Zero until fill_three runs; tests that do not call it keep their own ids.
  ConnectionId alice = 0, bob = 0, carol = 0;
};

TEST_F(RoomTraffic, NewcomerHearsOfEveryoneAndEveryoneOfTheNewcomer) {
  ConnectionId first = create(4, "1 Alice");
  ConnectionId second = join(1, "1043 Bob Stone");
  // After J comes the slot, then the number and name the player joined with: "J 1 1 Alice" is slot
  // 1, player number 1.
  EXPECT_EQ(received(second), (Lines{"OK 2", "J 1 1 Alice"}));
  EXPECT_EQ(received(first), (Lines{"J 2 1043 Bob Stone"}));

  ConnectionId third = join(1, "-7 Carol");
  EXPECT_EQ(payloads(third), (Lines{"OK 3", "J 1 1 Alice", "J 2 1043 Bob Stone", "&tms=" + std::to_string(harness.now())}));
  EXPECT_EQ(received(first), (Lines{"J 3 -7 Carol"}));
  EXPECT_EQ(received(second), (Lines{"J 3 -7 Carol"}));
}

TEST_F(RoomTraffic, RoomWideLinesReachEveryOtherPlayerByteForByteButNotTheSender) {
  fill_three();
  // The 2 is Bob's own slot. With another slot the line would be dropped as speaking for someone
  // else.
  std::string line = room_line("&pl2x=180&pl2y=60", 2);
  harness.send_line(bob, line);
  EXPECT_EQ(harness.take_lines(alice), (Lines{line}));
  EXPECT_EQ(harness.take_lines(carol), (Lines{line}));
  EXPECT_EQ(harness.take_lines(bob), (Lines{}));
}

TEST_F(RoomTraffic, WhispersReachOnlyTheNamedPlayerOneselfIncluded) {
  fill_three();
  // The number after /W is the slot addressed, thispl the slot of the sender: this one goes from
  // Alice in 1 to Carol in 3.
  std::string note = seal("/W 3 &chat_note=1&thispl=1&");
  harness.send_line(alice, note);
  std::string ping = seal("/W 2 &pingtimer=5000&thispl=2&");
  harness.send_line(bob, ping);
  // Alice is the creator, so who sends these two kicks is no obstacle; slots 0 and 4 simply hold
  // nobody, and nothing comes back to her.
  harness.send_line(alice, seal("/W 0 &room_creator_kick=1&thispl=1&"));  // kick on an empty slot
  harness.send_line(alice, seal("/W 4 &room_creator_kick=1&thispl=1&"));
  EXPECT_EQ(harness.take_lines(carol), (Lines{note}));
  EXPECT_EQ(harness.take_lines(bob), (Lines{ping}));
  EXPECT_EQ(harness.take_lines(alice), (Lines{}));
}

TEST_F(RoomTraffic, LeavingByQuitCloseOrSilenceAnnouncesTheSlot) {
  fill_three();
  // On a quit it is the server that closes the connection; further down the client closes it, and
  // last the idle limit does.
  harness.send_line(bob, "Q");
  EXPECT_TRUE(harness.closed_by_server(bob));
  EXPECT_EQ(received(alice), (Lines{"P 2"}));
  EXPECT_EQ(received(carol), (Lines{"P 2"}));

  harness.close(carol);
  EXPECT_EQ(received(alice), (Lines{"P 3"}));

  // Slots 2 and 3 are both free now and Dave gets the lower one, which is why his leaving is
  // announced as "P 2" below.
  ConnectionId dave = join(1, "4 Dave");
  drain({alice, dave});
  // Alice keeps talking; Dave goes silent past the idle limit.
  for (Millis t = 0; t < test_settings().idle_timeout_ms; t += 5'000) {
    harness.send_line(alice, room_line("&pl1alivetms=1", 1));
    harness.advance(5'000);
  }
  // The loop has used up Dave's idle limit, but silent connections are looked for at intervals, so
  // one more interval must pass before he is sure to be closed.
  harness.advance(idle_sweep_interval_ms);
  EXPECT_TRUE(harness.closed_by_server(dave));
  EXPECT_EQ(received(alice), (Lines{"P 2"}));
  EXPECT_FALSE(harness.closed_by_server(alice));
}

TEST_F(RoomTraffic, ALeaversSlotGoesToTheNextArrival) {
  fill_three();
  ConnectionId dave = join(1, "4 Dave");
  // Just the first line matters here; the entries of the three others follow it.
  EXPECT_EQ(received(dave).front(), "OK 4");
  harness.close(bob);
  ConnectionId erin = join(1, "5 Erin");
  EXPECT_EQ(received(erin), (Lines{"OK 2", "J 1 1 Alice", "J 3 -7 Carol", "J 4 4 Dave"}));
}

// The creator is the player seated longest, not whoever holds slot 1: once
// Alice leaves, Bob is; a latecomer in her slot is the newest. A newcomer
// hears of the others in the order they took their seats.
TEST_F(RoomTraffic, OnlyThePlayerSeatedLongestKicksOrDescribesTheRoom) {
  fill_three();
  // Slot 1 falls free while Bob and Carol stay, so from here on slot order and seating order
  // differ.
  harness.close(alice);
  ConnectionId dave = join(1, "4 Dave");
  EXPECT_EQ(received(dave), (Lines{"OK 1", "J 2 1043 Bob Stone", "J 3 -7 Carol"}));
  harness.close(bob);
  ConnectionId erin = join(1, "5 Erin");
  EXPECT_EQ(received(erin), (Lines{"OK 2", "J 3 -7 Carol", "J 1 4 Dave"}));  // Carol, the creator, first
  drain({carol, dave, erin});

  // Kicks and room descriptions from Dave (slot 1) and Erin reach nobody
  // and change nothing.
  harness.send_line(dave, seal("/W 3 &room_creator_kick=1&thispl=1&"));
  harness.send_line(dave, seal("/DRA team1count=4&"));
  harness.send_line(erin, seal("/W 1 &room_creator_kick=1&thispl=2&"));
  EXPECT_EQ(received(carol), (Lines{}));
  EXPECT_EQ(received(dave), (Lines{}));
  // Still three: neither Dave's kick of Carol nor Erin's of Dave took anyone out.
  EXPECT_EQ(harness.core().status().players, 3u);
  EXPECT_FALSE(harness.closed_by_server(dave));
  // Dave's refused lines must not cost him his place: an ordinary line of his still reaches both
  // others, and nothing else stands before it in their queues.
  const std::string marker = room_line("&pl1x=1", 1);
  harness.send_line(dave, marker);
  EXPECT_EQ(harness.take_lines(carol), (Lines{marker}));
  EXPECT_EQ(harness.take_lines(erin), (Lines{marker}));
  const auto logged = [&](std::string_view text) {
    return std::ranges::any_of(harness.log_lines(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("dropped a line: kick not from the creator"));
  // Has to be checked before Carol's kick below, which does log this text.
  EXPECT_FALSE(logged("kicked from room"));

  // Carol's kick and description count.
  harness.send_line(carol, seal("/DRA team1count=3&"));
  harness.send_line(carol, seal("/W 1 &room_creator_kick=1&thispl=3&"));
  // The player kicked gets the whisper itself; the others just hear that the slot was left.
  EXPECT_EQ(received(dave), (Lines{"/W 1 &room_creator_kick=1&thispl=3&"}));
  EXPECT_EQ(received(erin), (Lines{"P 1"}));
  EXPECT_TRUE(logged("kicked from room 1"));
  // Someone in no room asks for the list, which shows what the room's description has become.
  ConnectionId poll = greeted();
  harness.send_line(poll, "RI");
  // Room 1 with 2 players, Carol and Erin, then the room's arguments and the description. The 3 is
  // Carol's; Dave's earlier 4 left no trace.
  EXPECT_EQ(payloads(poll), (Lines{"RI D2 1 2 " + room_arguments(4) + " team1count=3&", "R?"}));

  // Carol leaves: Erin is the creator now, though Dave's slot 1 is free again.
  harness.close(carol);
  harness.send_line(erin, seal("/DRA team1count=2&"));
  harness.send_line(poll, "RI");
  // One player is left, and Erin's description has replaced Carol's rather than being added to it.
  EXPECT_EQ(payloads(poll), (Lines{"RI D2 1 1 " + room_arguments(4) + " team1count=2&", "R?"}));
}

TEST_F(RoomTraffic, TheLastLeaverEndsTheRoom) {
  fill_three();
  for (ConnectionId id : {alice, bob, carol}) harness.close(id);
  EXPECT_EQ(harness.core().status().rooms, 0u);
  ConnectionId id = greeted();
  // Room number 1 went with its last player, so joining it is an error, and "R?" follows as it
  // does after a room list.
  harness.send_line(id, "1 9 Late");
  EXPECT_EQ(payloads(id), (Lines{"ER No such room", "R?"}));
}

TEST_F(RoomTraffic, LinesThatFailTheEnvelopeOrNameAnotherSenderAreDropped) {
  fill_three();
  std::string good = room_line("&pl2x=1", 2);
  std::string tampered = good;
  tampered[3] = '9';
  // Bob sends all of these from slot 2. Those made with seal or room_line carry a valid envelope,
  // so it is their content that must get them dropped.
  const std::string dropped[] = {
      tampered,
      "&pl2x=1&thispl=2&",                          // no envelope
      room_line("&pl1dead=1&pl1killedby=3", 1),     // speaks for slot 1
      seal("&pl2x=1&thispl=2&thispl=1&"),           // the later thispl wins at the reader
      seal("&maparr=[]"),                           // no sender at all
      seal("P 1&thispl=2&"),                        // would read as "player 1 left"
      seal("J 4 9 Ghost&thispl=2&"),                // would read as an entry
      seal("/W 1 &room_creator_kick=1&thispl=1&"),  // forged kick
  };
  for (const std::string& line : dropped) harness.send_line(bob, line);
  // Sent last on purpose: when this is the one line the others receive, the eight before it were
  // dropped and Bob's connection outlived them.
  harness.send_line(bob, good);
  EXPECT_EQ(harness.take_lines(alice), (Lines{good}));
  EXPECT_EQ(harness.take_lines(carol), (Lines{good}));
  EXPECT_FALSE(harness.closed_by_server(bob));
}

TEST_F(RoomTraffic, WithoutSaltNothingIsSealedOrTested) {
  RoomSettings settings = test_settings();
  settings.hash_salt.clear();
  // The fixture's harness has a salt, so this test needs a server of its own.
  MemoryHarness local(settings);
  ConnectionId a = local.connect();
  local.send_line(a, "C " + room_arguments(2) + " 1 A");
  ConnectionId b = local.connect();
  local.send_line(b, "1 2 B");
  EXPECT_EQ(local.take_lines(b), (Lines{"R?", "OK 2", "J 1 1 A", "&tms=" + std::to_string(local.now())}));
  local.send_line(b, "&pl2x=1&thispl=2&");
  // Slot 1 is not B's. The sender is checked even without envelopes, so A receives just the line
  // before this one.
  local.send_line(b, "&pl1x=1&thispl=1&");
  EXPECT_EQ(local.take_lines(a), (Lines{"R?", "OK 1", "&tms=" + std::to_string(local.now()), "J 2 2 B",
                                        "&pl2x=1&thispl=2&"}));
}

// Picks the clock lines out of payloads and reads the number after the five characters of "&tms=":
// "&tms=1500" gives 1500. Other lines are skipped.
std::vector<Millis> clock_values(const Lines& lines) {
  std::vector<Millis> values;
  for (const std::string& line : lines) {
    if (line.starts_with("&tms=")) values.push_back(std::stoll(line.substr(5)));
  }
  return values;
}

TEST_F(RoomTraffic, EveryPlayerGetsTheClockAtEntryAndThenOnceASecond) {
  ConnectionId first = create(2);
  // Puts Bob's entry out of step with the first player's, so the clock he gets at entry cannot
  // pass for a regular tick.
  harness.advance(400);
  ConnectionId second = join(1, "2 Bob");
  Millis entered = harness.now();
  EXPECT_EQ(payloads(second).back(), "&tms=" + std::to_string(entered));
  (void)payloads(first);
  harness.advance(5'000);
  for (ConnectionId id : {first, second}) {
    std::vector<Millis> values = clock_values(payloads(id));
    ASSERT_GE(values.size(), 4u);
    EXPECT_LE(values.front() - entered, 1'250);
    // With nobody talking the steps are exactly one second; relayed lines can shift them, as the
    // next test allows.
    for (size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i] - values[i - 1], 1'000);
    EXPECT_GT(values.back(), harness.now() - 1'250);
  }
}

TEST_F(RoomTraffic, InABusyRoomTheClockRidesAlongWithRelayedLines) {
  ConnectionId first = create(2);
  ConnectionId second = join(1, "2 Bob");
  drain({first, second});
  for (int i = 0; i < 50; ++i) {
    harness.send_line(second, room_line("&pl2xtg=" + std::to_string(i), 2));
    harness.advance(100);
  }
  Lines lines = payloads(first);
  std::vector<Millis> values = clock_values(lines);
  ASSERT_GE(values.size(), 4u);
  for (size_t i = 1; i < values.size(); ++i) {
    // The clock may move by up to a quarter of a second either way to go out with a relayed line.
    EXPECT_GE(values[i] - values[i - 1], 750);
    EXPECT_LE(values[i] - values[i - 1], 1'250);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("&tms=")) continue;
    // Guards the look at the next line, and fails if a clock line came last with nothing after it.
    ASSERT_LT(i + 1, lines.size());
    EXPECT_TRUE(lines[i + 1].starts_with("&pl2xtg=")) << "the clock came alone before " << lines[i + 1];
  }
}

TEST_F(RoomTraffic, HeartbeatKeepsAConnectionAliveAndIsNotRelayed) {
  fill_three();
  Millis idle = test_settings().idle_timeout_ms;
  // Half the limit lies between heartbeats, so none comes too late, while the whole run lasts
  // three limits and would close a silent connection.
  for (Millis t = 0; t < 3 * idle; t += idle / 2) {
    for (ConnectionId id : {alice, bob, carol}) harness.send_line(id, seal("/HB"));
    harness.advance(idle / 2);
  }
  EXPECT_FALSE(harness.closed_by_server(bob));
  EXPECT_EQ(received(alice), (Lines{}));
}

TEST_F(RoomTraffic, DynamicArgumentsWithBlanksOrBarsAreRefused) {
  fill_three();
  // Alice is the creator, so these are refused for their content. Blanks separate the fields of a
  // room list entry, and one inside a value would shift what follows.
  harness.send_line(alice, seal("/DRA team1count=1 x&"));
  harness.send_line(alice, seal("/DRA team1count=1|2 0 x&"));
  ConnectionId poll = greeted();
  harness.send_line(poll, "RI");
  // The entry ends after the room's arguments: no description was stored.
  EXPECT_EQ(payloads(poll).front(), "RI D2 1 3 " + room_arguments(4));
}

}  // namespace
}  // namespace boomgrid::room::testing
