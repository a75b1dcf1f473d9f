// Joining a shown room: the connection first checks that the room still has
// a free place ("RI <room id>", answered by "RR"), then enters it; the
// server's "OK" moves the game on to the room wait screen.
#include <algorithm>

#include "client/lobbex/kit_text.h"
#include "client/lobbex/room_list.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {

void RoomList::trigger_room_item_clicker(int position) {
  if (!kit.lx_room_items_click_enabled) return;
  kit.lx_quick_join_entering = false;  // the player's own choice
  (void)execute_room_item_click(position);
}

bool RoomList::execute_room_item_click(int position) {
  kit.lx_socket_close();
  kit.collecting_room_data_flag = false;
  kit.asking_room_situation_flag = false;

  if (position < 0 || static_cast<size_t>(position) >= room_item_coordinate_array.size()) return true;
  const DisplayPtr item = room_item_coordinate_array[static_cast<size_t>(position)].lock();
  const DisplayObject* clicker = item ? item->child("clicker") : nullptr;
  if (clicker == nullptr) return true;
  const auto data = [clicker](const char* key) {
    const auto found = clicker->data.find(key);
    return found == clicker->data.end() ? std::string() : found->second;
  };

  if (kit.lx_room_login_limit_flag &&
      game_.lobbex_room_login_limit_callback(data("room_name"), kit_number(data("player_limit")),
                                             kit_number(data("game_type")), kit_number(data("map_id")),
                                             kit_number(data("team1count")), kit_number(data("team2count")))) {
    return true;
  }

  if (data("fake_room") == "1" && lx_dynamic_server_type == ServerKind::dynamic_rooms) {
    // The made-up room becomes a real one of its name and map on the fastest server.
    if (DisplayPtr form = lobbex_create_room_fleet.lock()) {
      if (DisplayObject* map = form->find("map_id")) map->goto_and_stop(std::max(1, kit_int(data("map_id"))));
      if (auto* name = form->find_as<TextField>("d2roomname")) name->set_text(data("room_name"));
    }
    lx_create_room_ok_button_execute();
  } else {
    if (lx_dynamic_server_type == ServerKind::dynamic_rooms) kit.asking_room_situation_flag = true;
    kit.lx_selected_room_name = data("room_name");
    kit.lx_selected_room_item = kit_int(data("roomid"));
    kit.lx_selected_room_map_id = kit_int(data("map_id"));
    kit.lx_selected_room_player_limit = kit_int(data("player_limit"));
    kit.lx_selected_room_game_type = kit_int(data("game_type"));
    trace("Kit: joining room " + data("roomid") + " \"" + kit.lx_selected_room_name + "\" on " + data("host") +
          ":" + data("port"));
    kit.lx_socket_connect(data("host"), data("port"));
  }
  if (DisplayPtr box = lx_room_box.lock()) box->visible = false;
  return false;
}

}  // namespace boomgrid
