// The match side of what the kit reports: players entering and leaving the
// room, the room wait screen's chat list being redrawn, the chat bar holding
// the own player and the banner ad. Each is empty on purpose until the match
// and the ads fill it; that work moves each definition into its own file.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::room_creator_handle_player_login(int) {}
void GameRoot::add_player(int, std::string_view) {}
void GameRoot::send_own_details_to_newcomer() {}
void GameRoot::room_creator_handle_player_logout(int) {}
void GameRoot::remove_player(int) {}
void GameRoot::rw_update_chat_box_text() {}
void GameRoot::clear_movement_keys() {}
void GameRoot::lx_chat_bar_hide_banner() {}
void GameRoot::lx_chat_bar_show_banner() {}

}  // namespace boomgrid
