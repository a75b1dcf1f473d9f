// The room list against three room cores in memory on the games' manual
// clock: servers that answer in 120 ms and 40 ms and one that never says
// anything. The poll skips the silent one after 5000 ms, merges the rooms of
// the others into one sorted list and keeps the 40 ms server as the fastest.
#include <gtest/gtest.h>

#include "client/lobbex/room_entries.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr size_t slow = 0, silent = 1, fast = 2;

std::string arguments(std::string name, int limit, int game_type) {
  return lx_create_room_arguments(
      {1, limit, std::move(name), game_type, game_type == 1 ? "Beginner (-10)" : "Advanced (+10)"});
}

class RoomListSimulation : public ::testing::Test {
 protected:
  RoomListSimulation() : rig({{120, false}, {0, true}, {40, false}}) {}
  LobbyRig rig;
};

TEST_F(RoomListSimulation, PollSkipsTheSilentServerMergesTheListAndFindsTheFastest) {
  rig.rooms[slow]->create_room(arguments("Alpha", 4, 2));
  rig.rooms[slow]->create_room(arguments("Beta", 2, 1));
  rig.rooms[slow]->enter_room(2);  // Beta is full
  rig.rooms[fast]->create_room(arguments("Gamma", 3, 1));

  GameRoot& game = rig.add_game();
  const int64_t entered = rig.clock.now_ms();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 501", -501));
  ASSERT_EQ(game.rooms.lx_dynamic2_server_list_array.size(), 3u);

  // While the silent server is asked, a creation cannot go anywhere yet.
  ASSERT_TRUE(rig.wait([&] { return game.rooms.lx_dynamic2_server_port == rig.port_of(silent); }));
  EXPECT_TRUE(LobbyRig::shown(game, "room_item_0"));  // the slow server's rooms already show
  game.rooms.lx_create_room_ok_button_execute();
  EXPECT_EQ(LobbyRig::text_of(game, "lx_error_box.error_text"),
            "The server list is not received. Try again in a few seconds. If the problem persist try refreshing "
            "the list or restarting the game.");

  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_GE(rig.clock.now_ms() - entered, lx_dynamic2_server_timeout_limit);
  EXPECT_TRUE(rig.traced(game, rig.port_of(silent) + " did not answer; skipped"));
  // Each server was asked once, in the file's order.
  std::vector<std::string> asked;
  for (const std::string& line : rig.trace_of(game))
    if (line.starts_with("Kit: connecting to 127.0.0.1:")) asked.push_back(line.substr(line.rfind(':') + 1));
  EXPECT_EQ(asked, (std::vector<std::string>{rig.port_of(slow), rig.port_of(silent), rig.port_of(fast)}));

  EXPECT_EQ(game.rooms.lx_dynamic2_fastest_port, rig.port_of(fast));
  EXPECT_EQ(game.rooms.lx_dynamic2_fastest_ping, 40);
  // Free rooms first, then the player's class (a level 1 player: beginner
  // rooms), then faster servers.
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Gamma");
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_players"), "1/3");
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_1.room_name"), "Alpha");
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_2.room_name"), "Beta");
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_2.room_players"), "2/2");
  EXPECT_EQ(game.stage().root().find_path("room_item_0.room_ping")->current_frame(), 3);  // 40 ms
  EXPECT_EQ(game.stage().root().find_path("room_item_1.room_ping")->current_frame(), 5);  // 120 ms
  EXPECT_FALSE(LobbyRig::shown(game, "txt_no_active_room"));
  EXPECT_TRUE(LobbyRig::shown(game, "lx_create_room_button"));
  EXPECT_FALSE(game.kit.lx_socket_is_open());  // each server is left with "Q"
}

// The empty-list text is the verdict of a finished poll: it waits while the
// silent server holds the poll open, and it speaks of the rooms listed now,
// not of rooms an earlier poll listed.
TEST_F(RoomListSimulation, TheEmptyListTextWaitsForTheWholePollAndFollowsTheShownRooms) {
  const room::ConnectionId host = rig.rooms[fast]->create_room(arguments("Late Owl", 4, 1));
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 504", -504));
  // The slow server had no room, but the fast one is still to be asked.
  ASSERT_TRUE(rig.wait([&] { return game.rooms.lx_dynamic2_server_port == rig.port_of(silent); }));
  rig.wait([] { return false; }, 500);  // frames of the watcher
  EXPECT_FALSE(LobbyRig::shown(game, "txt_no_active_room"));
  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Late Owl");
  EXPECT_FALSE(LobbyRig::shown(game, "txt_no_active_room"));

  // The room ends; the next refresh lists nothing and says so once done.
  rig.rooms[fast]->send_direct(host, "Q");
  ASSERT_TRUE(rig.wait([&] { return rig.rooms[fast]->status().rooms == 0; }));
  game.rooms.lobbex_refresh_list_execute();
  ASSERT_TRUE(rig.wait([&] { return game.rooms.lx_dynamic2_server_port == rig.port_of(silent); }));
  rig.wait([] { return false; }, 500);
  EXPECT_FALSE(LobbyRig::shown(game, "room_item_0"));
  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_FALSE(LobbyRig::shown(game, "room_item_0"));
  EXPECT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "txt_no_active_room"); }, 100));
  EXPECT_TRUE(rig.screenshot(game, "room_list_empty_after_refresh"));
}

// The slow server has answered and the silent one is being asked: the list
// is still loading, and says so until the last server is done with.
TEST_F(RoomListSimulation, TheLoadingIndicatorShowsWhileTheSilentServerIsAskedAndGoesWithThePoll) {
  rig.rooms[slow]->create_room(arguments("Alpha", 4, 1));
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 505", -505));
  ASSERT_TRUE(rig.wait([&] { return game.rooms.lx_dynamic2_server_port == rig.port_of(silent); }));
  ASSERT_TRUE(LobbyRig::shown(game, "room_item_0"));  // the slow server's answer is in
  EXPECT_TRUE(LobbyRig::shown(game, "loading_room_data"));
  rig.wait([] { return false; }, lx_dynamic2_server_timeout_limit / 2);  // half the silent server's time
  EXPECT_TRUE(LobbyRig::shown(game, "loading_room_data"));
  EXPECT_TRUE(rig.screenshot(game, "room_list_waiting_on_a_silent_server"));

  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_FALSE(LobbyRig::shown(game, "loading_room_data"));
  // A refresh loads again, and the last answer ends it again.
  game.rooms.lobbex_refresh_list_execute();
  EXPECT_TRUE(LobbyRig::shown(game, "loading_room_data"));
  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_FALSE(LobbyRig::shown(game, "loading_room_data"));
}

TEST_F(RoomListSimulation, QuickJoinCreatesARoomOnTheFastestServerWhenTheListIsEmpty) {
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 502", -502, true));
  ASSERT_TRUE(rig.wait([&] { return game.rooms.lx_dynamic2_server_port == rig.port_of(silent); }));
  EXPECT_TRUE(LobbyRig::shown(game, "lx_quick_match_shield"));
  EXPECT_TRUE(rig.screenshot(game, "quick_join_shield"));

  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000));
  EXPECT_EQ(game.kit.plid, 1);
  EXPECT_FALSE(game.kit.lobbex_quick_room_join);
  EXPECT_EQ(rig.rooms[fast]->status().rooms, 1u);
  EXPECT_EQ(rig.rooms[slow]->status().rooms, 0u);
  EXPECT_EQ(game.kit.lx_selected_room_name, "Guest 502");  // the form's proposal
  EXPECT_EQ(game.kit.lx_selected_room_player_limit, 4);
  EXPECT_FALSE(LobbyRig::shown(game, "lx_room_box"));
  EXPECT_TRUE(LobbyRig::shown(game, "gui_room_wait_panel"));
}

TEST_F(RoomListSimulation, QuickJoinJoinsTheBestRoom) {
  rig.rooms[slow]->create_room(arguments("Far", 4, 1));
  rig.rooms[fast]->create_room(arguments("Near", 4, 1));
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 503", -503, true));
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000));
  EXPECT_EQ(game.kit.lx_selected_room_name, "Near");
  EXPECT_EQ(game.kit.plid, 2);
  EXPECT_EQ(rig.rooms[fast]->status().players, 2u);
}

// Eight quick games one after another on one server: the first four share
// the room the first created; the fifth sees only that full room and makes a
// second one, which the last three fill.
TEST(QuickJoinFullRooms, EightQuickGamesEndInTwoFullRooms) {
  LobbyRig rig({{40, false}});
  for (int player = 0; player < 8; ++player) {
    GameRoot& game = rig.add_game();
    const std::string name = "Guest " + std::to_string(600 + player);
    ASSERT_TRUE(rig.enter_lobby(game, name, -(600 + player), true)) << name;
    ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000)) << name;
    EXPECT_EQ(game.kit.plid, player % 4 + 1) << name;
    EXPECT_EQ(game.kit.lx_selected_room_name, player < 4 ? "Guest 600" : "Guest 604") << name;
  }
  EXPECT_EQ(rig.rooms[0]->status().rooms, 2u);
  EXPECT_EQ(rig.rooms[0]->status().players, 8u);
}

// The quick join picks a room with one place left, and the room changes
// under it on the way in: another player takes the last place as the room is
// checked ("RR" counts it full) or as the entry arrives ("ER" room full), or
// the room ends before the check ("ER" no such room). The player never sees
// the list, so the quick join looks again and creates a room of its own.
TEST(QuickJoinFullRooms, ARoomThatChangesBetweenTheListAndTheEntryLeadsToANewRoom) {
  enum class Change { last_place_taken, room_ended };
  struct Case {
    const char* what;
    const char* request;  // the change happens just before the core reads this
    Change change;
    size_t rooms_after;
  };
  const Case cases[] = {
      {"filled before the check", "RI 1\n", Change::last_place_taken, 2},
      {"filled before the entry", "1 -700 Guest 700\n", Change::last_place_taken, 2},
      {"ended before the check", "RI 1\n", Change::room_ended, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LobbyRig rig({{40, false}});
    MemoryRoomServer& server = *rig.rooms[0];
    const std::vector<room::ConnectionId> seated{server.create_room(arguments("Last Seat", 4, 1)),
                                                 server.enter_room(1, "Second"), server.enter_room(1, "Third")};
    ASSERT_EQ(server.status().players, 3u);
    bool changed = false;
    server.before_game_bytes = [&](std::string_view bytes) {
      if (changed || bytes != c.request) return;
      changed = true;
      if (c.change == Change::last_place_taken) {
        (void)server.enter_room(1, "Fourth");
      } else {
        for (room::ConnectionId player : seated) server.send_direct(player, "Q");
      }
    };
    GameRoot& game = rig.add_game();
    ASSERT_TRUE(rig.enter_lobby(game, "Guest 700", -700, true));
    ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(rig.traced(game, "Kit: joining room 1 \"Last Seat\""));
    EXPECT_TRUE(rig.traced(game, "the quick join's room changed before the entry; looking again"));
    EXPECT_EQ(game.kit.lx_selected_room_name, "Guest 700");
    EXPECT_EQ(game.kit.plid, 1);
    EXPECT_EQ(server.status().rooms, c.rooms_after);
    EXPECT_FALSE(game.kit.lobbex_quick_room_join);
    server.before_game_bytes = nullptr;
  }
}

// Three players: the first creates a room for two, the second and third see
// it with one player; the second enters, and the third's tap finds it full.
TEST(RoomListFailures, AServerThatClosesOrSendsAnOverlongLineIsSkippedAtOnce) {
  using Answer = MemoryRoomServer::RoomListAnswer;
  struct Case {
    const char* what;
    Answer answer;
  };
  const Case cases[] = {{"closes instead of answering", Answer::close},
                        {"answers with an overlong line", Answer::overlong_line}};
  for (const Case& c : cases) {
    LobbyRig rig({{40, false}, {40, false}});
    rig.rooms[0]->answer_room_lists_with(c.answer);
    rig.rooms[1]->create_room(arguments("Gamma", 3, 1));
    GameRoot& game = rig.add_game();
    ASSERT_TRUE(rig.enter_lobby(game, "Guest 502", -502)) << c.what;
    const int64_t asked = rig.clock.now_ms();
    ASSERT_TRUE(rig.wait_poll(game)) << c.what;
    // Well within the time a server has to answer, the next one was asked.
    EXPECT_LT(rig.clock.now_ms() - asked, lx_dynamic2_server_timeout_limit) << c.what;
    EXPECT_TRUE(rig.traced(game, rig.port_of(0) + " failed")) << c.what;
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Gamma") << c.what;
    EXPECT_EQ(game.rooms.lx_dynamic2_fastest_port, rig.port_of(1)) << c.what;
  }
}

TEST(RoomFullSimulation, ARoomThatFillsUpWhileASecondPlayerJoins) {
  LobbyRig rig({{30, false}});
  GameRoot& creator = rig.add_game();
  GameRoot& second = rig.add_game();
  GameRoot& third = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(creator, "Creator", -601));
  ASSERT_TRUE(rig.wait_poll(creator));
  ASSERT_TRUE(rig.tap(creator, "lx_create_room_button"));
  auto* limit = dynamic_cast<ComboBox*>(creator.stage().root().find_path("player_limit_combo", true));
  ASSERT_NE(limit, nullptr);
  limit->select(2);  // ("2", 2)
  ASSERT_TRUE(rig.tap(creator, "create_room_ok"));
  ASSERT_TRUE(rig.wait([&] { return creator.current_screen() == Screen::room_wait; }));

  ASSERT_TRUE(rig.enter_lobby(second, "Second", -602));
  ASSERT_TRUE(rig.enter_lobby(third, "Third", -603));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::poll_complete(second) && LobbyRig::poll_complete(third); }));
  EXPECT_EQ(LobbyRig::text_of(third, "room_item_0.room_players"), "1/2");

  ASSERT_TRUE(rig.tap(second, "room_item_0"));
  ASSERT_TRUE(rig.wait([&] { return second.current_screen() == Screen::room_wait; }));
  EXPECT_EQ(second.kit.plid, 2);

  ASSERT_TRUE(rig.tap(third, "room_item_0"));
  const std::string full = "This room is full. Please try another room, or create a new room.";
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::text_of(third, "lx_error_box.error_text") == full; }));
  EXPECT_EQ(third.current_screen(), Screen::room_list);
  EXPECT_TRUE(LobbyRig::shown(third, "lx_room_box"));
  EXPECT_FALSE(third.kit.lx_socket_is_open());
  rig.wait([] { return false; }, 250);  // the box pops in
  EXPECT_TRUE(rig.screenshot(third, "error_box_room_full"));
}

}  // namespace
}  // namespace boomgrid::lobby_testing
