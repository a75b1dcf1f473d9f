// Room creation through the form, and the list's own controls (filter, drag
// scrolling, the beginner limit), played by games against a room core in
// memory on the manual clock.
#include <gtest/gtest.h>

#include "client/lobbex/room_entries.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

std::string arguments(std::string name, int limit, int game_type, int map = 1) {
  return lx_create_room_arguments(
      {map, limit, std::move(name), game_type, game_type == 1 ? "Beginner (-10)" : "Advanced (+10)"});
}

DisplayObject* find(GameRoot& game, std::string_view path) { return game.stage().root().find_path(path, true); }

class RoomCreation : public ::testing::Test {
 protected:
  RoomCreation() : rig({{60, false}}) {}
  LobbyRig rig;
};

TEST_F(RoomCreation, TheFormCreatesRedFoxWhichTheNextPlayerSeesAndEnters) {
  GameRoot& first = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(first, "Red Fox", -701));
  ASSERT_TRUE(rig.wait_poll(first));
  // The list's watcher speaks on its next frame.
  EXPECT_TRUE(rig.wait([&] { return LobbyRig::shown(first, "txt_no_active_room"); }, 100));
  EXPECT_TRUE(rig.screenshot(first, "room_list_empty"));
  ASSERT_TRUE(rig.tap(first, "lx_create_room_button"));
  ASSERT_TRUE(LobbyRig::shown(first, "lobbex_create_room_fleet"));
  EXPECT_EQ(LobbyRig::text_of(first, "lobbex_create_room_fleet.d2roomname"), "Red Fox");
  auto* types = dynamic_cast<ComboBox*>(find(first, "game_type_combo"));
  auto* limits = dynamic_cast<ComboBox*>(find(first, "player_limit_combo"));
  ASSERT_NE(types, nullptr);
  ASSERT_NE(limits, nullptr);
  ASSERT_EQ(types->items.size(), 2u);  // level 1: Beginner first, selected
  EXPECT_EQ(types->selected()->label, "Beginner (-10)");
  ASSERT_EQ(limits->items.size(), 3u);
  EXPECT_EQ(limits->selected()->label, "4");
  EXPECT_EQ(limits->format.size, 20);
  EXPECT_EQ(limits->row_height, 35);

  // Previous on the first map shows the last; next on the last shows the first.
  DisplayObject* map = find(first, "lobbex_create_room_fleet.map_id");
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(rig.tap(first, "map_prev"));
  EXPECT_EQ(map->current_frame(), map->total_frames());
  ASSERT_TRUE(rig.tap(first, "map_next"));
  EXPECT_EQ(map->current_frame(), 1);
  ASSERT_TRUE(rig.tap(first, "map_next"));
  ASSERT_TRUE(rig.tap(first, "map_next"));
  EXPECT_EQ(map->current_frame(), 3);
  EXPECT_TRUE(rig.screenshot(first, "create_room_form"));

  ASSERT_TRUE(rig.tap(first, "create_room_ok"));
  ASSERT_TRUE(rig.wait([&] { return first.current_screen() == Screen::room_wait; }));
  EXPECT_EQ(first.kit.plid, 1);
  EXPECT_TRUE(first.kit.lx_create_room_lock);
  EXPECT_EQ(first.kit.lx_selected_room_map_id, 3);
  EXPECT_FALSE(LobbyRig::shown(first, "lobbex_create_room_fleet"));
  EXPECT_TRUE(rig.screenshot(first, "room_wait_creator_alone"));

  GameRoot& second = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(second, "Guest 702", -702));
  ASSERT_TRUE(rig.wait_poll(second));
  EXPECT_EQ(LobbyRig::text_of(second, "room_item_0.room_name"), "Red Fox");
  EXPECT_EQ(LobbyRig::text_of(second, "room_item_0.room_players"), "1/4");
  EXPECT_EQ(find(second, "room_item_0.room_ping")->current_frame(), 3 + 60 / 50);
  ASSERT_TRUE(rig.tap(second, "room_item_0"));
  ASSERT_TRUE(rig.wait([&] { return second.current_screen() == Screen::room_wait; }));
  EXPECT_EQ(second.kit.plid, 2);
  EXPECT_EQ(second.kit.lx_selected_room_name, "Red Fox");
  EXPECT_EQ(second.kit.lx_selected_room_map_id, 3);
  // Both hold the room's clock.
  ASSERT_TRUE(rig.wait([&] { return first.kit.lobbex_tms() != 0 && second.kit.lobbex_tms() != 0; }, 5000));
}

TEST_F(RoomCreation, SeveralRoomsFilterDragAndTheBeginnerLimit) {
  const char* names[] = {"Meadow Rush", "Blast Zone", "Night Owls", "Quick One", "Pair Up", "Big Four", "Late Show"};
  const int limits[] = {4, 3, 2, 4, 2, 4, 3};
  const int types[] = {1, 1, 2, 2, 1, 2, 1};
  for (int i = 0; i < 7; ++i) rig.rooms[0]->create_room(arguments(names[i], limits[i], types[i], 1 + i % 4));
  rig.rooms[0]->enter_room(2);

  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 710", -710));
  ASSERT_TRUE(rig.wait_poll(game));
  rig.wait([] { return false; }, 11000);  // the refresh button comes back after 200 looks
  EXPECT_TRUE(LobbyRig::shown(game, "button_refresh_list"));
  EXPECT_TRUE(rig.screenshot(game, "room_list_several_rooms"));
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(find(game, "room_item_" + std::to_string(i))) << i;

  // A drag of 21 pixels over a room scrolls the list and joins nothing.
  auto* pane = dynamic_cast<ScrollPane*>(find(game, "lx_room_item_scroll_pane"));
  ASSERT_NE(pane, nullptr);
  ASSERT_GT(pane->max_scroll_y(), 0);
  const Rect item = find(game, "room_item_4")->bounds_in_stage();
  const Point at{item.x + 200, item.y + item.h / 2};
  Stage& stage = game.stage();
  stage.touch_begin(91, at);
  stage.touch_move(91, {at.x, at.y - 21});
  stage.touch_end(91, {at.x, at.y - 21});
  rig.loop.run_ready();
  EXPECT_EQ(pane->scroll_y, 21);
  EXPECT_FALSE(game.kit.asking_room_situation_flag);
  EXPECT_TRUE(LobbyRig::shown(game, "lx_room_box"));
  EXPECT_TRUE(game.kit.lx_room_items_click_enabled);

  // A player of level 11 taps a beginner room: the message, and no connection.
  game.account.progression.my_level = 11;
  const int accepted = rig.rooms[0]->accepted();
  const Rect first = find(game, "room_item_0")->bounds_in_stage();
  stage.touch_begin(92, {first.x + 100, first.y + first.h / 2});
  stage.touch_move(92, {first.x + 100, first.y + first.h / 2 + 20});  // 20 pixels still count as a tap
  stage.touch_end(92, {first.x + 100, first.y + first.h / 2 + 20});
  rig.loop.run_ready();
  EXPECT_EQ(LobbyRig::text_of(game, "lx_error_box.error_text"),
            "This is a Beginner Room. Your level is too high to enter. Please join or create another room.");
  rig.wait([] { return false; }, 500);
  EXPECT_EQ(rig.rooms[0]->accepted(), accepted);
  EXPECT_EQ(game.current_screen(), Screen::room_list);
  game.account.progression.my_level = 1;

  // The filter by player limit: two rooms for two, then all seven again.
  ASSERT_TRUE(rig.tap(game, "filter_2p"));
  EXPECT_EQ(find(game, "list_filter_selection")->current_frame(), 2);
  EXPECT_EQ(game.kit.lx_filtered_room_user_limit, 2);
  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_TRUE(find(game, "room_item_1"));
  EXPECT_FALSE(find(game, "room_item_2"));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(LobbyRig::text_of(game, "room_item_" + std::to_string(i) + ".room_players").substr(1), "/2");
  ASSERT_TRUE(rig.tap(game, "filter_all"));
  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_TRUE(find(game, "room_item_6"));
}

// The exit control: from room_wait back to a fresh room list (the room is
// left on the server), from room_list back to the character details.
TEST_F(RoomCreation, LeavingTheRoomAndTheLobby) {
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 720", -720, true));
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }));
  EXPECT_EQ(rig.rooms[0]->status().rooms, 1u);

  ASSERT_TRUE(rig.tap(game, "gui_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_list && LobbyRig::poll_complete(game); }));
  EXPECT_EQ(rig.rooms[0]->status().rooms, 0u);  // its last player left
  EXPECT_FALSE(game.kit.lx_create_room_lock);
  EXPECT_TRUE(LobbyRig::shown(game, "lx_room_box"));
  EXPECT_FALSE(LobbyRig::shown(game, "gui_room_wait_panel"));
  EXPECT_NE(game.stage().root().find_path("lx_create_room_button"), nullptr);
  // The list's own buttons, away on room_wait, are back with it.
  for (const char* button : {"gui_more_games_button_room_selection", "highscore_list_button", "list_filter_selection"})
    EXPECT_TRUE(LobbyRig::shown(game, button)) << button;

  ASSERT_TRUE(rig.tap(game, "gui_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::login_screen; }));
  EXPECT_FALSE(game.kit.lx_socket_is_open());
  EXPECT_TRUE(game.rooms.room_item_array.empty());
  EXPECT_FALSE(game.stage().on_touch_begin);  // the list's drag handlers are gone
}

}  // namespace
}  // namespace boomgrid::lobby_testing
