// The connection: the envelope test, the request choice on "R?", framing,
// replies and the health of variable sends, against a scripted peer on
// loopback.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/lobbex/tests/kit_test_support.h"
#include "common/hash_envelope.h"

namespace boomgrid {
namespace {

using kit_testing::KitRig;
using kit_testing::ScriptedPeer;

// Drives one client over real loopback sockets against a peer that sends whatever bytes a test
// asks for. Lines go from the peer into the client's framer and handlers, and the effect is read
// from kit fields, the client's trace or the lines the peer collected. Socket work advances only
// while the rig's settle runs the loop, so a test waits for a visible condition before it checks a
// result. The salt and client version come from the fixture, and some tests replace them.
constexpr std::string_view salt = "NqVwYS81VP7Hb1DX8pPd5khxE3pyIgKp";

// The line feed goes on after sealing, so the digest covers the payload alone.
std::string sealed(std::string_view payload) { return seal_envelope(salt, payload) + "\n"; }

class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() : game(rig.add_client()), peer(rig.loop.io()) {
    game.kit.lobbex_define_encryption_salt(salt);
    game.kit.lobbex_define_client_version(38);
  }

  // May be called again within a test: it waits for the peer's connection count to rise, so a loop
  // over cases gets a fresh connection each time. A fatal failure here ends this helper, not the
  // calling test.
  void connect() { ASSERT_TRUE(kit_testing::connect_to(rig, game, peer)); }

  // Sends bytes and waits until the client has handled them: the shared
  // table then holds the marker entry that the last line carries.
  void deliver(const std::string& bytes, std::string_view marker) {
    peer.send(bytes);
    // The marker must be a key the table does not hold yet. One left from an earlier delivery
    // would satisfy the wait before the new bytes were handled.
    ASSERT_TRUE(rig.settle([&] { return game.kit.shared_table.contains(marker); })) << bytes;
  }

  // Returns the oldest complete line and discards others that came with it, because take_lines
  // empties them all. Read each expected line before provoking the next.
  std::string next_line() {
    if (!rig.settle([&] { return peer.has_line(); })) return "<nothing>";
    return peer.take_lines().front();
  }

  // Declaration order matters: game and peer are built from rig, and peer is destroyed before the
  // loop its sockets run on.
  KitRig rig;
  GameRoot& game;
  ScriptedPeer peer;
};

// Each case sends its lines, then a marker line so that the test knows they
// were all handled, and checks what plid became.
TEST_F(ConnectionTest, EnvelopeTestAcceptsAndDropsByTheEnvelopeState) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int plid;
  };
  // In the third case the sealed "&x=1" turns the envelope on, so the bare "OK 4" is dropped and
  // plid keeps the 0 set before the lines were sent.
  const std::vector<Case> cases = {
      {"bare OK before any enveloped line", {"OK 2\n"}, 2},
      {"sealed OK", {sealed("OK 3")}, 3},
      {"bare OK after an enveloped line", {sealed("&x=1"), "OK 4\n"}, 0},
      {"two-digit plid", {sealed("OK 12")}, 12},
  };
  for (const Case& c : cases) {
    connect();
    game.kit.plid = 0;
    std::string bytes;
    for (const std::string& line : c.lines) bytes += line;
    // The case's index in the vector makes the key unique, from marker_0 to marker_3.
    const std::string marker = "marker_" + std::to_string(&c - cases.data());
    deliver(bytes + sealed("&" + marker + "=1"), marker);
    EXPECT_EQ(game.kit.plid, c.plid) << c.name;
  }
}

TEST_F(ConnectionTest, ServerErrorsAndPromptsStayExemptOnceTheEnvelopeIsOn) {
  connect();
  deliver(sealed("&on=1"), "on");
  EXPECT_TRUE(game.kit.lx_encryption_flag);
  // With this flag set, the prompt is answered by the bare list request "RI", which shows that the
  // unsealed "R?" was handled.
  game.kit.collecting_room_data_flag = true;
  peer.send("R?\n");
  EXPECT_EQ(next_line(), "RI");
  peer.send("ER Bad request.\n");
  ASSERT_TRUE(rig.settle([&] { return rig.traced(game, "Kit error:  Bad request."); }));
}

TEST_F(ConnectionTest, EnvelopedRoomListIsNotTestedButCutWhileTheEnvelopeIsOn) {
  // The tail is as long as a digest, and the cut must take its bar too: 33 characters in all.
  const std::string wrong = "RI D2 4 2 d2roomname=Red%Fox|" + std::string(32, '0');
  EXPECT_TRUE(game.kit.lobbex_check_for_hash(wrong));
  EXPECT_EQ(game.kit.lobbex_remove_hash(wrong), wrong) << "the envelope is still off";
  game.kit.lx_encryption_flag = true;
  EXPECT_TRUE(game.kit.lobbex_check_for_hash(wrong));
  EXPECT_EQ(game.kit.lobbex_remove_hash(wrong), "RI D2 4 2 d2roomname=Red%Fox");
  EXPECT_FALSE(rig.traced(game, "Kit: hash problem: ")) << "no popup for an exempt line";
}

TEST_F(ConnectionTest, WrongDigestDropsTheLineAndRaisesTheFatalPopup) {
  connect();
  const std::string received(32, 'a');
  peer.send("&bad=1|" + received + "\n" + sealed("&after=1"));
  // Both lines travel in one write and are handled in order, so once "after" is in the table the
  // bad line has already been passed over.
  ASSERT_TRUE(rig.settle([&] { return game.kit.shared_table.contains("after"); }));
  EXPECT_FALSE(game.kit.shared_table.contains("bad"));
  const std::string computed = envelope_digest(salt, "&bad=1");
  EXPECT_TRUE(rig.traced(game, "Kit: hash problem: " + computed + "  :  " + received));
  EXPECT_TRUE(rig.traced(game,
                         "pop_ether: no ether_lord_pop on this screen: Something is not right. The error code is "
                         "#121. This is logged, you don't need to report it."));
}

TEST_F(ConnectionTest, EmptySaltTestsNothingAndSealsNothing) {
  game.kit.lobbex_define_encryption_salt("");
  connect();
  // The bare OK still sets plid after a line with a digest-length tail, so that line did not
  // switch the envelope on.
  deliver("&x=1|" + std::string(32, 'b') + "\nOK 2\n&seen=1\n", "seen");
  EXPECT_EQ(game.kit.plid, 2);
  EXPECT_FALSE(game.kit.lx_encryption_flag);
  game.kit.lobbex_transfer_data("&pl2x=180&pl2y=60");
  EXPECT_EQ(next_line(), "&pl2x=180&pl2y=60&thispl=2&");
}

// The request each "R?" draws, in order, for the ways a connection is made.
TEST_F(ConnectionTest, RequestChoiceOnEachPrompt) {
  struct Case {
    const char* name;
    double version;
    bool asking, collecting, creating, reconnecting;
    std::vector<std::string> sent;  // one per "R?"; "" for the creation
  };
  // A join needs three prompts: room 42 is asked about, version 38 is given, then room, user id 7
  // and name are sent. Version 0 leaves out the middle step.
  const std::vector<Case> cases = {
      {"join", 38, true, false, false, false, {"RI 42", "V 38", "42 7 Red Fox"}},
      {"join without version", 0, true, false, false, false, {"RI 42", "42 7 Red Fox"}},
      {"poll", 38, false, true, false, false, {"RI"}},
      {"create", 38, false, false, true, false, {"V 38", ""}},
      {"re-entry", 38, false, false, false, true, {"V 38", "J 42 3 7 Red Fox"}},
  };
  game.account.my_user_name = "Red Fox";
  for (const Case& c : cases) {
    connect();
    // Every field that steers the choice is rewritten for each case and before the first prompt,
    // so nothing carries over from the case before.
    game.kit.lobbex_define_client_version(c.version);
    game.kit.lx_selected_room_item = 42;
    game.kit.lx_current_room = 42;
    game.kit.plid = 3;
    game.kit.asking_room_situation_flag = c.asking;
    game.kit.collecting_room_data_flag = c.collecting;
    game.kit.creating_room_flag = c.creating;
    game.kit.reconnecting_room_flag = c.reconnecting;
    for (const std::string& expected : c.sent) {
      peer.send("R?\n");
      if (expected.empty()) {  // the creation line is the room creation's own
        // The falling flag is the sign that the creation request was made. Its line stays unread
        // in the peer until the next case connects, which clears the peer's buffer.
        ASSERT_TRUE(rig.settle([&] { return !game.kit.creating_room_flag; })) << c.name;
        continue;
      }
      EXPECT_EQ(next_line(), expected) << c.name;
    }
  }
  // The stamp can be compared after all the cases because the manual clock never moves in this
  // test.
  EXPECT_EQ(game.kit.temp_socket_ping_holder, rig.clock.now_ms()) << "the poll stamps its request";
  EXPECT_TRUE(rig.traced(game, "Kit chat (4, -1): Connection is lost. Attempting to reconnect."));
}

TEST_F(ConnectionTest, LinesAreCutAcrossArrivalsAndDispatchedInOrder) {
  connect();
  peer.send("&a=1\n&b=");
  // A line without its line feed stays in the framer: "b" has no entry until the next arrival
  // completes it as "&b=2".
  ASSERT_TRUE(rig.settle([&] { return game.kit.lx_line_framer.pending() == "&b="; }));
  EXPECT_EQ(game.kit.shared_table["a"], "1");
  EXPECT_FALSE(game.kit.shared_table.contains("b"));
  // The blank line has no effect, and "c" ends as 2 because the later line overwrites the earlier
  // one.
  deliver("2\n\n&c=1\n&c=2\n&done=1\n", "done");
  EXPECT_EQ(game.kit.shared_table["b"], "2");
  EXPECT_EQ(game.kit.shared_table["c"], "2");
}

TEST_F(ConnectionTest, LinesAfterAHandlerClosedTheConnectionAreDropped) {
  connect();
  // One write carries both lines, so the second can already be waiting when the first closes the
  // connection.
  peer.send("ER No such room\n&late=1\n");
  EXPECT_EQ(next_line(), "Q");
  ASSERT_TRUE(rig.settle([&] { return peer.peer_closed(); }));
  EXPECT_FALSE(game.kit.shared_table.contains("late"));
  EXPECT_FALSE(game.kit.lx_socket_is_open());
  EXPECT_TRUE(rig.traced(game, "Kit error:  No such room"));
}

TEST_F(ConnectionTest, FullRoomClosesWithoutQuit) {
  connect();
  game.kit.lx_selected_room_player_limit = 4;
  peer.send("RR 42 4\n");
  ASSERT_TRUE(rig.settle([&] { return peer.peer_closed(); }));
  // The peer reads all received bytes before it sees the end of the stream, so a "Q" would be in
  // its buffer by now.
  EXPECT_FALSE(peer.has_line());
  EXPECT_TRUE(rig.traced(game, "Kit error: This room is full. Please try another room, or create a new room."));
}

TEST_F(ConnectionTest, TooManyRoomsReleasesTheCreationLock) {
  connect();
  // Set by hand, since no room creation runs in this test.
  game.kit.lx_create_room_lock = true;
  peer.send("ER Too many rooms. Please join an existing room.\n");
  EXPECT_EQ(next_line(), "Q");
  EXPECT_FALSE(game.kit.lx_create_room_lock);
}

TEST_F(ConnectionTest, PlayerLinesReachTheHandlersWhole) {
  connect();
  // The name is everything after the second number, blanks included.
  deliver(sealed("J 3 1043 Red Fox the Second") + sealed("P 3") + sealed("J 1 5 Host") + sealed("&done=1"),
          "done");
  EXPECT_TRUE(rig.traced(game, "Kit: player 3 entered: Red Fox the Second"));
  EXPECT_TRUE(rig.traced(game, "Kit: player 3 left"));
  EXPECT_TRUE(rig.traced(game, "Kit: player 1 entered: Host"));
}

TEST_F(ConnectionTest, RoomEntryMovesToTheStartScreen) {
  // Must be set before the OK arrives, since that line makes the move.
  game.kit.lobbex_define_start_frame(lobby_screen_number(Screen::room_wait));
  connect();
  deliver(sealed("OK 2") + sealed("&done=1"), "done");
  EXPECT_EQ(game.current_screen(), Screen::room_wait);
}

TEST_F(ConnectionTest, RoomWideMessagesCarryTheSenderTheChatAndTheEnvelope) {
  connect();
  game.kit.plid = 2;
  deliver(sealed("&on=1"), "on");
  game.kit.lx_chat_transfer_data = "&newchat=hi&newchatknd=1";
  game.kit.lobbex_transfer_data("&pl2x=180&note=a|b");
  // The pieces go out in a fixed order: the variables, the waiting chat, then the sender's plid.
  // The bar in "a|b" is removed because a bar sets off the digest.
  EXPECT_EQ(next_line(), seal_envelope(salt, "&pl2x=180&note=ab&newchat=hi&newchatknd=1&thispl=2&"));
  EXPECT_EQ(game.kit.lx_chat_transfer_data, "");
  game.kit.lobbex_transfer_data("&pl2y=60");
  EXPECT_EQ(next_line(), seal_envelope(salt, "&pl2y=60&thispl=2&")) << "the chat went out once";
  game.kit.lobbex_transfer_whisper_data("&room_creator_kick=1", 3);
  // The "/W 3 " prefix is part of the sealed text, so the digest covers the addressee too.
  EXPECT_EQ(next_line(), seal_envelope(salt, "/W 3 &room_creator_kick=1&thispl=2&"));
}

TEST_F(ConnectionTest, SendsOnAClosedConnectionGiveUpAtTheTenth) {
  game.kit.lobbex_reconnection_toggle(false);
  game.kit.lx_chat_transfer_data = "&newchat=waiting&newchatknd=1";
  // No connection was made, so each send fails. Nine leave the game active and the tenth ends it,
  // after which the counter is back at 0.
  for (int send = 1; send <= 9; ++send) game.kit.lobbex_transfer_data("&x=1");
  EXPECT_TRUE(game.room.game_active);
  game.kit.lobbex_transfer_data("&x=1");
  EXPECT_FALSE(game.room.game_active);
  const auto& trace = rig.trace_of(game);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Kit chat (4, -1): Connection error. Attempting to reconnect."), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Kit chat (4, -1): Connection lost. Please refresh the game to play."),
            1);
  EXPECT_EQ(game.kit.lx_reconnection_timeout_counter, 0);
  EXPECT_EQ(game.kit.lx_chat_transfer_data, "&newchat=waiting&newchatknd=1") << "the chat waits";
}

TEST_F(ConnectionTest, WithReconnectionOnTheTenthFailedSendReentersTheSlot) {
  connect();
  game.kit.plid = 3;
  game.kit.lx_current_room = 42;
  // Closes only the accepted socket. The peer goes on listening on the same port, which lets the
  // client come back as connection 2.
  peer.close();
  ASSERT_TRUE(rig.settle([&] { return !game.kit.lx_socket_is_open(); }));
  for (int send = 1; send <= 10; ++send) game.kit.lobbex_transfer_data("&x=1");
  ASSERT_TRUE(rig.settle([&] { return game.kit.lx_socket_is_open() && peer.connections() == 2; }));
  EXPECT_TRUE(game.kit.reconnecting_room_flag);
  EXPECT_TRUE(rig.traced(game, "Kit chat (4, -1): Connecting."));
  peer.send("R?\n");
  EXPECT_EQ(next_line(), "V 38");
  peer.send("R?\n");
  // Room 42, slot 3, user id 7 and the rig's default name: the client asks for the slot it held.
  EXPECT_EQ(next_line(), "J 42 3 7 Player7");
  peer.send(sealed("OK 3"));
  ASSERT_TRUE(rig.settle([&] { return !game.kit.reconnecting_room_flag; }));
  EXPECT_TRUE(rig.traced(game, "Kit chat (5, -1): Reconnection Successful."));
}

// The number counts the blanks to pass, and the field ends at the next blank or line feed. With 1,
// "RR 42 3 x" gives "42"; a line with too few blanks gives an empty string.
TEST(ServerArguments, FieldAfterTheFirstNBlanks) {
  EXPECT_EQ(Kit::decode_server_arguments("RR 42 3", 2), "3");
  EXPECT_EQ(Kit::decode_server_arguments("RR 42 3\n", 2), "3");
  EXPECT_EQ(Kit::decode_server_arguments("RR 42 3 x", 1), "42");
  EXPECT_EQ(Kit::decode_server_arguments("RR", 2), "");
}

}  // namespace
}  // namespace boomgrid
