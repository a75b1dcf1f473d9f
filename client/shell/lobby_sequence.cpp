// The lobby sequence: 1 lobby_setup, 2 and 3 pass through, 4 room_list,
// 5 room_wait, 6 moves on, 7 match, 8 returns to 7. room_list is entered
// on the third tick after lobby_setup and, while the room-server list has
// not loaded, goes back to 2 so that it looks again every two ticks.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::lobby_setup_entry() {
  kit.lobbex_define_lx_filtered_room_user_limit(0);
  reset_room_fields();
  reset_match_fields();
  room.first_run = true;
  room.game_active = true;
  hide_on_screen("ether_lord_pop");
  define_back_button_callback("exit_button_pressed_execute", [this] { exit_button_pressed_execute(); });
  fill_lobby_texts();
  wire_lobby_widgets();
  meta.lobby_setup();
  set_onscreen_gui();
  set_mobile_bg();
  reset_gui_powerup_icons_holder();
  reset_sudden_death();
  const bool beginner = account.progression.my_level <= beginner_level_limit;
  const std::string limit = std::to_string(beginner_level_limit);
  std::vector<std::pair<std::string, int>> game_types;
  if (beginner) game_types.emplace_back("Beginner (-" + limit + ")", 1);
  game_types.emplace_back("Advanced (+" + limit + ")", 2);
  kit.lobbex_define_create_room_game_type(game_types);
}

void GameRoot::room_list_entry() {
  if (!rooms.lx_room_xml_loaded) {
    go_to(Screen::lobby_pass_2, true);
    return;
  }
  build_room_list();
  playing_ = false;
}

void GameRoot::room_wait_entry() { open_room_wait_screen(); }

void GameRoot::lobby_step_6_entry() {}

void GameRoot::match_entry() {
  const bool first_run = std::exchange(room.first_run, false);
  match.match_entry(first_run);
  playing_ = false;
  accidental_login_check();
}

void GameRoot::lobby_guard_8_entry() { go_to(Screen::match, false); }

}  // namespace boomgrid
