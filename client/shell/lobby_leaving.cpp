// Leaving a room (back to a fresh room list) and leaving the lobby (back to
// the character details), as far as the connection and the room list go.
// The match's own steps of leaving a room (players, bombs, blocks, the match
// loop) join leave_room when the match is built.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::leave_room() {
  match.leave_room();
  kit.lx_socket_q_close_and_delete();
  rooms.lobbex_reset_room_list_bookkeeping();
  kit.collecting_room_data_flag = true;
  kit.shared_table["tms"] = "";
  kit.lx_create_room_lock = false;
}

void GameRoot::leave_lobby() {
  lobbex_stop_room_list_watcher();
  rooms.lobbex_remove_room_list_drag_handlers();
  rooms.lobbex_reset_room_list_bookkeeping();
  kit.shared_table["tms"] = "";
  kit.lx_create_room_lock = false;
  kit.lx_socket_close();
  rooms.lobbex_remove_room_list();
  kit.collecting_room_data_flag = false;
  kit.asking_room_situation_flag = false;
  if (DisplayPtr button = rooms.lx_create_room_button.lock()) button->remove_from_parent();
  rooms.lx_create_room_button.reset();
  rooms.lx_create_room_button_made = false;
}

}  // namespace boomgrid
