// The dynamic room list reply of the room list's own example, handed to a
// game on the room list as the connection hands it: the scores for players
// of level 5 and 12, and what the list then shows.
#include <gtest/gtest.h>

#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr std::string_view example_reply =
    "RI D2 4 2 d2mapid=3&d2mapname=Map_3&d2playerlimit=4&d2roomname=Red%Fox&d2gametype=1&d2gametype_name="
    "Beginner%(-10)|9 4 d2mapid=1&d2mapname=Map_1&d2playerlimit=4&d2roomname=Blue&d2gametype=2&d2gametype_name="
    "Advanced%(+10)";

double score_of(const GameRoot& game, int64_t room_id) {
  for (const RoomRecord& record : game.rooms.lx_d2_room_list_array)
    if (record.data_room_id == room_id) return record.data_sort_index;
  return -1;
}

TEST(RoomListExample, ScoresForLevelsFiveAndTwelveAndTheShownList) {
  LobbyRig rig({});  // no room server: the list is built and the poll is complete at once
  struct Case {
    int level;
    double room_4;
    double room_9;
  };
  const Case cases[] = {{5, 100000 + 10000 + (10000 - 100), 0 + 0 + (10000 - 100)},
                        {12, 100000 + 0 + (10000 - 100), 0 + 10000 + (10000 - 100)}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GameRoot& game = rig.add_game();
    ASSERT_TRUE(rig.enter_lobby(game, "Player " + std::to_string(c.level), -c.level));
    game.account.progression.my_level = c.level;
    game.rooms.lx_dynamic2_server_host = "127.0.0.1";
    game.rooms.lx_dynamic2_server_port = "7700";
    game.kit.temp_socket_ping_holder = rig.clock.now_ms() - 100;
    game.kit.convert_socket_message(example_reply);

    EXPECT_EQ(score_of(game, 4), c.room_4);
    EXPECT_EQ(score_of(game, 9), c.room_9);
    // Room 4 comes first for both: it has a free place.
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Red Fox");
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_players"), "2/4");
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.game_type"), "Beginner (-10)");
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_1.room_name"), "Blue");
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_1.room_players"), "4/4");
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_1.game_type"), "Advanced (+10)");
    DisplayObject* ping = game.stage().root().find_path("room_item_0.room_ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->current_frame(), 5);  // 3 + 100 / 50
    EXPECT_EQ(game.rooms.lx_dynamic2_fastest_ping, 100);
    DisplayObject* clicker = game.stage().root().find_path("room_item_0.clicker");
    ASSERT_NE(clicker, nullptr);
    EXPECT_EQ(clicker->data["roomid"], "4");
    EXPECT_EQ(clicker->data["host"], "127.0.0.1");
    EXPECT_EQ(clicker->data["map_id"], "3");
  }
}

// A room reported fuller than its limit shows as full; the filter looks at
// the player limit, after the cut to the list's length.
TEST(RoomListExample, FullerThanTheLimitFilterAndLengthCut) {
  LobbyRig rig({});
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Filter", -3));
  game.kit.temp_socket_ping_holder = rig.clock.now_ms();
  game.kit.convert_socket_message(
      "RI D2 1 5 d2mapid=1&d2mapname=Map_1&d2playerlimit=4&d2roomname=Crowd&d2gametype=1&d2gametype_name=B|"
      "2 1 d2mapid=2&d2mapname=Map_2&d2playerlimit=2&d2roomname=Pair&d2gametype=1&d2gametype_name=B");
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Pair");  // free places first
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_1.room_players"), "4/4");

  game.kit.lobbex_define_lx_filtered_room_user_limit(2);
  game.rooms.delete_room_info_list_d2();
  game.rooms.create_from_d2_room_list_array();
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Pair");
  EXPECT_FALSE(LobbyRig::shown(game, "room_item_1"));

  game.kit.lobbex_define_lx_filtered_room_user_limit(0);
  game.kit.lobbex_set_lx_d2_room_list_max_length(1);
  game.rooms.delete_room_info_list_d2();
  game.rooms.create_from_d2_room_list_array();
  EXPECT_TRUE(LobbyRig::shown(game, "room_item_0"));
  EXPECT_FALSE(LobbyRig::shown(game, "room_item_1"));
}

// Room arguments are read into the shared table by name; a room name cannot
// plant other entries there.
TEST(RoomListExample, RoomArgumentsReachOnlyTheirOwnTableEntries) {
  LobbyRig rig({});
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Reader", -4));
  game.kit.convert_socket_message(
      "RI D2 3 1 d2mapid=1&d2mapname=Map_1&d2playerlimit=4&d2roomname=Odd&start_the_game=1&d2gametype=2");
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Odd");
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.game_type"), "");  // no d2gametype_name: none, not another room's
  EXPECT_NE(game.kit.shared_table["start_the_game"], "1");
}

}  // namespace
}  // namespace boomgrid::lobby_testing
