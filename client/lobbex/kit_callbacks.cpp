// Where the kit calls back into the game: players entering and leaving the
// room, the server's error texts, the failed envelope. This game leaves the
// everyone-logged-out, room-full, server-error and bad-word callbacks empty.
#include "client/shell/game_root.h"

namespace boomgrid {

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

// Kit error texts reach the player only in the room list's error box.
void GameRoot::lobbex_error_popup(std::string_view text) {
  trace("Kit error: " + std::string(text));
  if (lobbex_room_list_shown()) {
    lobbex_show_room_list_error(text);
    return;
  }
  lobbex_server_error(text);
}

}  // namespace boomgrid
