// This game's side of the kit: the answers to the kit's events (players
// entering and leaving the room, the server's error texts, the failed
// envelope) and what the kit asks of the screen. This game leaves the
// everyone-logged-out, room-full, server-error and bad-word callbacks empty.
#include "client/shell/game_root.h"

namespace boomgrid {

bool GameRoot::lobbex_on_room_wait() const { return current_screen() == Screen::room_wait; }

// After a room entry the kit shows the lobby screen of the number it was
// given; 0 (or any number no lobby screen has) stays where the game is.
void GameRoot::lobbex_show_lobby_screen(int lobby_screen) {
  for (Screen screen : {Screen::lobby_setup, Screen::lobby_pass_2, Screen::lobby_pass_3, Screen::room_list,
                        Screen::room_wait, Screen::lobby_step_6, Screen::match, Screen::lobby_guard_8}) {
    if (lobby_screen_number(screen) == lobby_screen) {
      go_to(screen, false);
      return;
    }
  }
}

void GameRoot::lobbex_player_login_handler(int player, std::string_view user_name, double /*player_user_id*/) {
  trace("Kit: player " + std::to_string(player) + " entered: " + std::string(user_name));
  if (player == kit.plid) return;  // the own entry, echoed
  room_creator_handle_player_login(player);
  add_player(player, user_name);
  send_own_details_to_newcomer();
}

void GameRoot::lobbex_player_logout_handler(int player) {
  trace("Kit: player " + std::to_string(player) + " left");
  if (player == kit.plid) return;
  room_creator_handle_player_logout(player);
  remove_player(player);
}

void GameRoot::lobbex_logout_everyone() {}

void GameRoot::lobbex_room_full_callback() {}

void GameRoot::lobbex_server_error(std::string_view) {}

void GameRoot::lobbex_badword_callback() {}

void GameRoot::lobbex_ether_pop(std::string_view text, std::string_view short_text) {
  trace("Kit: " + std::string(short_text));
  pop_ether(text, short_text);
}

}  // namespace boomgrid
