// The room list's fields under their names for the automation's `get` and
// `expect`; a later registration of a name replaces the earlier one.
#include "client/lobbex/room_list.h"
#include "client/platform/field_registry.h"
#include "client/platform/printable.h"

namespace boomgrid {

void RoomList::register_room_list_fields() {
  FieldRegistry& f = fields_;
  f.add("lx_room_xml", [this] { return printable(static_cast<int64_t>(lx_room_xml.size())); });
  f.add("lx_dynamic2_server_list_array",
        [this] { return printable(static_cast<int64_t>(lx_dynamic2_server_list_array.size())); });
  f.add("lx_dynamic2_server_list_array_id_loop",
        [this] { return printable(static_cast<int64_t>(lx_dynamic2_server_list_array_id_loop)); });
  f.add_field("lx_dynamic2_server_host", lx_dynamic2_server_host);
  f.add_field("lx_dynamic2_server_port", lx_dynamic2_server_port);
  f.add_field("lx_dynamic2_fastest_server", lx_dynamic2_fastest_server);
  f.add_field("lx_dynamic2_fastest_port", lx_dynamic2_fastest_port);
  f.add_field("lx_dynamic2_fastest_ping", lx_dynamic2_fastest_ping);
  f.add("lx_dynamic_server_type", [this] { return std::string(room_list_mode_text(lx_dynamic_server_type)); });
  f.add("lx_d2_room_list_array", [this] { return printable(static_cast<int64_t>(lx_d2_room_list_array.size())); });
  f.add("room_item_array", [this] { return printable(static_cast<int64_t>(room_item_array.size())); });
  f.add("room_item_coordinate_array",
        [this] { return printable(static_cast<int64_t>(room_item_coordinate_array.size())); });
  f.add("lx_room_box", [this] { return printable(!lx_room_box.expired()); });
  f.add("lx_create_room_button", [this] { return printable(!lx_create_room_button.expired()); });
  f.add("lobbex_create_room_fleet", [this] { return printable(!lobbex_create_room_fleet.expired()); });
}

// The fake room's map is drawn once per setup pass, as the rest of the kit's
// defaults are written; the quick join is the kit's own until the game sets one.
void RoomList::lobbex_room_list_defaults() {
  kit.lobbex_attempt_quick_join_callback = [this] { lobbex_quick_join_execute(); };
  lobbex_fake_room_map_id = static_cast<int>(host_.random_int(1, 2));
  register_room_list_fields();
}

}  // namespace boomgrid
