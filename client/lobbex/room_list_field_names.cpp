// The room list's fields under their names for the automation's `get` and
// `expect`; a later registration of a name replaces the earlier one.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::register_room_list_fields() {
  FieldRegistry& f = fields_;
  f.add("lx_room_xml", [this] { return printable(static_cast<int64_t>(rooms.lx_room_xml.size())); });
  f.add("lx_dynamic2_server_list_array",
        [this] { return printable(static_cast<int64_t>(rooms.lx_dynamic2_server_list_array.size())); });
  f.add("lx_dynamic2_server_list_array_id_loop",
        [this] { return printable(static_cast<int64_t>(rooms.lx_dynamic2_server_list_array_id_loop)); });
  f.add_field("lx_dynamic2_server_host", rooms.lx_dynamic2_server_host);
  f.add_field("lx_dynamic2_server_port", rooms.lx_dynamic2_server_port);
  f.add_field("lx_dynamic2_fastest_server", rooms.lx_dynamic2_fastest_server);
  f.add_field("lx_dynamic2_fastest_port", rooms.lx_dynamic2_fastest_port);
  f.add_field("lx_dynamic2_fastest_ping", rooms.lx_dynamic2_fastest_ping);
  f.add_field("lx_dynamic_server_type", rooms.lx_dynamic_server_type);
  f.add("lx_d2_room_list_array", [this] { return printable(static_cast<int64_t>(rooms.lx_d2_room_list_array.size())); });
  f.add("room_item_array", [this] { return printable(static_cast<int64_t>(rooms.room_item_array.size())); });
  f.add("room_item_coordinate_array",
        [this] { return printable(static_cast<int64_t>(rooms.room_item_coordinate_array.size())); });
  f.add("lx_room_box", [this] { return printable(!rooms.lx_room_box.expired()); });
  f.add("lx_create_room_button", [this] { return printable(!rooms.lx_create_room_button.expired()); });
  f.add("lobbex_create_room_fleet", [this] { return printable(!rooms.lobbex_create_room_fleet.expired()); });
}

// The fake room's map is drawn once per setup pass, as the rest of the kit's
// defaults are written; the quick join is the kit's own until the game sets one.
void GameRoot::lobbex_room_list_defaults() {
  kit.lobbex_attempt_quick_join_callback = [this] { lobbex_quick_join_execute(); };
  rooms.lobbex_fake_room_map_id = static_cast<int>(random_int(1, 2));
  register_room_list_fields();
}

}  // namespace boomgrid
