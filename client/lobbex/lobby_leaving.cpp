// Leaving a room (back to a fresh room list) and leaving the lobby (back to
// the character details), as far as the connection and the room list go.
// The match's own steps of leaving a room (players, bombs, blocks, the match
// loop) join leave_room when the match is built.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::lobbex_reset_room_list_bookkeeping() {
  rooms.lx_room_info_pack_start = 0;
  rooms.lx_room_info_pack_end = 0;
  rooms.room_item_array.clear();
  rooms.room_item_coordinate_array.clear();
  kit.lx_selected_room_item = 0;
  lobbex_dynamic2_server_timeout_clear();
}

void GameRoot::leave_room() {
  match.leave_room();
  kit.lx_socket_q_close_and_delete();
  lobbex_reset_room_list_bookkeeping();
  kit.collecting_room_data_flag = true;
  kit.shared_table["tms"] = "";
  kit.lx_create_room_lock = false;
}

void GameRoot::leave_lobby() {
  lobbex_stop_room_list_watcher();
  lobbex_remove_room_list_drag_handlers();
  lobbex_reset_room_list_bookkeeping();
  kit.shared_table["tms"] = "";
  kit.lx_create_room_lock = false;
  kit.lx_socket_close();
  lobbex_remove_room_list();
  kit.collecting_room_data_flag = false;
  kit.asking_room_situation_flag = false;
  if (DisplayPtr button = rooms.lx_create_room_button.lock()) button->remove_from_parent();
  rooms.lx_create_room_button.reset();
  rooms.lx_create_room_button_made = false;
}

}  // namespace boomgrid
