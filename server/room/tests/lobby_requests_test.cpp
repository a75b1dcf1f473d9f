/*
 * Drives the lobby side of the room protocol through an in-memory server: unseated connections
 * send one line at a time and the tests compare the exact replies. `payloads` returns what arrived
 * since the last read, so each expectation covers the replies to the lines sent just before it.
 * Tests that need other settings build a `MemoryHarness` of their own and read it with
 * `take_lines`, which leaves envelopes on; that works because the replies they compare are the
 * bare kinds.
 */
#include "room_test_support.h"

namespace boomgrid::room::testing {
namespace {

class LobbyRequests : public RoomTest {};

TEST_F(LobbyRequests, PromptsAfterConnectAndAfterEveryHandledRequest) {
  ConnectionId id = harness.connect();
  EXPECT_EQ(payloads(id), (Lines{"R?"}));
  // An accepted version has no reply of its own; the fresh prompt is the only sign that the line
  // was handled.
  harness.send_line(id, "V 38");
  EXPECT_EQ(payloads(id), (Lines{"R?"}));
  harness.send_line(id, "RI");
  // With no rooms open the list is just its prefix, trailing space included.
  EXPECT_EQ(payloads(id), (Lines{"RI D2 ", "R?"}));
  harness.send_line(id, "ST");
  EXPECT_EQ(payloads(id), (Lines{"ST 0 0", "R?"}));
  harness.send_line(id, "HELLO");
  EXPECT_EQ(payloads(id), (Lines{"ER Unknown request.", "R?"}));
  harness.send_line(id, "Q");
  EXPECT_TRUE(harness.closed_by_server(id));
}

TEST_F(LobbyRequests, VersionBelowTheMinimumIsToldToUpdateAndClosed) {
  struct Case {
    int minimum;
    const char* line;
    bool accepted;
  };
  // With a minimum of 38, versions 38 and 39 pass and 37 fails. A missing or unreadable number is
  // refused like an old version, not answered as a bad request.
  for (Case c : {Case{38, "V 38", true}, Case{38, "V 39", true}, Case{38, "V 37", false}, Case{38, "V", false},
                 Case{38, "V x", false}, Case{0, "V 1", true}}) {
    RoomSettings settings = test_settings();
    settings.min_client_version = c.minimum;
    MemoryHarness local(settings);
    ConnectionId id = local.connect();
    (void)local.take_bytes(id);
    local.send_line(id, c.line);
    std::vector<std::string> lines = local.take_lines(id);
    if (c.accepted) {
      EXPECT_EQ(lines, (Lines{"R?"})) << c.line;
      EXPECT_FALSE(local.closed_by_server(id)) << c.line;
    } else {
      // No "R?" follows the error, since the connection is closed instead of being kept in the
      // lobby.
      EXPECT_EQ(lines, (Lines{"ER Your game is out of date. Please update it to play."})) << c.line;
      EXPECT_TRUE(local.closed_by_server(id)) << c.line;
    }
  }
}

TEST_F(LobbyRequests, CreatorGetsSlotOneAndTheClockButNoPrompt) {
  ConnectionId id = greeted();
  harness.send_line(id, "C " + room_arguments(3) + " 1043 Red Fox");
  // The creator is seated, so no further "R?" comes. The clock can be compared exactly because
  // harness time moves only through `advance`.
  EXPECT_EQ(payloads(id), (Lines{"OK 1", "&tms=" + std::to_string(harness.now())}));
  EXPECT_EQ(harness.core().status().rooms, 1u);
  EXPECT_EQ(harness.core().status().players, 1u);
}

TEST_F(LobbyRequests, RoomListCarriesIdPlayersAndArgumentsSeparatedByBars) {
  ConnectionId first = create(4);
  (void)join(1, "2 Bob");
  ConnectionId second = create(2);
  // A seated player's line goes out sealed. The text after "/DRA" then turns up in the room list,
  // behind the room's own arguments.
  harness.send_line(second, seal("/DRA team1count=1&team2count=0&"));
  (void)first;

  ConnectionId poll = greeted();
  harness.send_line(poll, "RI");
  // Each entry is id, player count, arguments: "1 2 ..." is room 1 with Alice and Bob, "2 1 ..."
  // is room 2 with its creator alone.
  EXPECT_EQ(payloads(poll), (Lines{"RI D2 1 2 " + room_arguments(4) + "|2 1 " + room_arguments(2) +
                                       " team1count=1&team2count=0&",
                                   "R?"}));
}

TEST_F(LobbyRequests, RoomListPutsFreeRoomsFirstAndStopsAtItsLimit) {
  RoomSettings settings = test_settings();
  // Three rooms compete for two places. Listed by id alone, the result would be rooms 1 and 2;
  // with free rooms first it is 2 and 3, and the full room 1 drops out.
  settings.room_list_limit = 2;
  MemoryHarness local(settings);
  auto make_room = [&](int limit) {
    ConnectionId id = local.connect();
    local.send_line(id, "C " + room_arguments(limit) + " 1 A");
  };
  make_room(1);  // room 1: full at once
  make_room(2);  // room 2: free
  make_room(2);  // room 3: free
  ConnectionId poll = local.connect();
  (void)local.take_bytes(poll);
  local.send_line(poll, "RI");
  EXPECT_EQ(local.take_lines(poll),
            (Lines{"RI D2 2 1 " + room_arguments(2) + "|3 1 " + room_arguments(2), "R?"}));
}

TEST_F(LobbyRequests, AvailabilityCheckAnswersThePlayerCount) {
  (void)create(4);
  (void)join(1, "2 Bob");
  ConnectionId id = greeted();
  // "RI" with a room id asks about that room alone: "RR 1 2" says that room 1 holds two players.
  harness.send_line(id, "RI 1");
  EXPECT_EQ(payloads(id), (Lines{"RR 1 2", "R?"}));
  harness.send_line(id, "RI 9");
  EXPECT_EQ(payloads(id), (Lines{"ER No such room", "R?"}));
}

TEST_F(LobbyRequests, EntryRepliesAsTheClientTestsThem) {
  (void)create(2);
  struct Case {
    std::string line;
    Lines expected;
  };
  // The cases share one room for two, so their order matters: Eve takes the last slot and Mallory
  // then finds the room full. The unreadable user id is reported as a bad request even though the
  // room is full by then.
  for (const Case& c : {Case{"7 5 Eve", {"ER No such room", "R?"}},
                        Case{"1 5 Eve", {"OK 2", "J 1 1 Alice", "&tms=" + std::to_string(harness.now())}},
                        Case{"1 6 Mallory", {"ER Room full", "R?"}}, Case{"1 x Eve", {"ER Bad request.", "R?"}}}) {
    ConnectionId id = greeted();
    harness.send_line(id, c.line);
    EXPECT_EQ(payloads(id), c.expected) << c.line;
  }
}

TEST_F(LobbyRequests, CreationRefusedAtTheRoomLimitAndForBadArguments) {
  RoomSettings settings = test_settings();
  settings.max_rooms = 1;
  MemoryHarness local(settings);
  ConnectionId creator = local.connect();
  local.send_line(creator, "C " + room_arguments(4) + " 1 A");
  ConnectionId late = local.connect();
  (void)local.take_bytes(late);
  local.send_line(late, "C " + room_arguments(4) + " 2 B");
  EXPECT_EQ(local.take_lines(late), (Lines{"ER Too many rooms. Please join an existing room.", "R?"}));

  // Refused in turn: no player limit, a limit above the allowed range, a limit of 0, and a name
  // holding "|", the character that separates rooms in the list.
  for (const std::string& arguments :
       {std::string("d2roomname=NoLimit"), room_arguments(5), room_arguments(0), room_arguments(4, "A|B")}) {
    ConnectionId id = greeted();
    harness.send_line(id, "C " + arguments + " 2 B");
    EXPECT_EQ(payloads(id), (Lines{"ER Bad room arguments.", "R?"})) << arguments;
  }
  // `harness` has seen only refused creations, as the accepted one went to `local`, so a count
  // above 0 would mean that a refusal left a room behind.
  EXPECT_EQ(harness.core().status().rooms, 0u);
}

TEST_F(LobbyRequests, ReentryTakesTheGivenSlotOnlyWhileItIsFree) {
  ConnectionId creator = create(4);
  ConnectionId bob = join(1, "2 Bob");
  ConnectionId carol = join(1, "3 Carol");
  harness.close(bob);
  // Clears the notice of Bob's departure, so that the last check sees nothing but his return.
  drain({creator, carol});

  ConnectionId back = greeted();
  // The fields are room, slot, user id and name. Slot 3 is Carol's, so the request fails although
  // slot 2 is free: no other slot is given in its place.
  harness.send_line(back, "J 1 3 2 Bob");
  EXPECT_EQ(payloads(back), (Lines{"ER Room full", "R?"}));
  harness.send_line(back, "J 9 2 2 Bob");
  EXPECT_EQ(payloads(back), (Lines{"ER No such room", "R?"}));
  harness.send_line(back, "J 1 2 2 Bob");
  EXPECT_EQ(received(back), (Lines{"OK 2", "J 1 1 Alice", "J 3 3 Carol"}));
  EXPECT_EQ(received(creator), (Lines{"J 2 2 Bob"}));
}

TEST_F(LobbyRequests, StatusCountsSeatedPlayersAndRooms) {
  (void)create(4);
  (void)join(1, "2 Bob");
  (void)create(2);
  ConnectionId id = greeted();
  harness.send_line(id, "ST");
  // Players first, then rooms: two in room 1 and one in room 2 make 3. The asking connection holds
  // no slot and is not counted.
  EXPECT_EQ(payloads(id), (Lines{"ST 3 2", "R?"}));
}

}  // namespace
}  // namespace boomgrid::room::testing
