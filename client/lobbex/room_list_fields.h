#pragma once
// The room list's fields, which the RoomList of room_list.h is made of: the
// room-server list file, the poll of the servers with the fastest one, the
// collected rooms, the objects the list shows and the state of drag
// scrolling. The file lives from its download
// (login_screen) for the run; everything else lives for one lobby visit and
// is reset when the player leaves a room or the lobby.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/lobbex/kit_fields.h"
#include "client/platform/display/display_object.h"
#include "client/platform/timer_handle.h"

namespace boomgrid {

// One static room of the server list file, as its attributes read.
struct StaticRoomEntry {
  std::string roomname;
  std::string mapname;
  std::string mapid;
  std::string roomid;
};

// One room server of the server list file, in file order.
struct RoomServerEntry {
  std::string host;
  std::string port;
  std::vector<StaticRoomEntry> rooms;
};

// One collected room of a poll (one record per listed room over all servers).
struct RoomRecord {
  int64_t data_room_id = 0;
  int data_room_user_amount = 0;
  std::string data_room_arguments;          // creation arguments, still encoded
  int data_fake_room = 0;
  double data_sort_index = 0;
  std::string data_room_dynamic_arguments;  // encoded, "" when the room has none
  int64_t data_room_ping = 0;               // answer time of the room's server, ms
  std::string data_room_server;
  std::string data_room_port;
};

// A static room item's place in the static poll: which server to ask.
struct StaticRoomItem {
  DisplayHandle item;
  std::string host;
  std::string port;
};

struct RoomListFields {
  // The server list file.
  bool lx_room_xml_loaded = false;           // read once; the lobby waits for it
  std::vector<RoomServerEntry> lx_room_xml;  // parsed; empty until loaded
  uint64_t lx_room_xml_request = 0;          // bumped per load, so stale answers and retries are dropped
  int lx_room_xml_failures = 0;              // failed downloads in a row, for the retry delay
  TimerHandle lx_room_xml_retry_timer;

  // The poll.
  std::vector<std::pair<std::string, std::string>> lx_dynamic2_server_list_array;  // host, port
  size_t lx_dynamic2_server_list_array_id_loop = 0;
  std::string lx_dynamic2_server_host;
  std::string lx_dynamic2_server_port;
  std::string lx_dynamic2_fastest_server;
  std::string lx_dynamic2_fastest_port;
  int64_t lx_dynamic2_fastest_ping = -1;
  ServerKind lx_dynamic_server_type = ServerKind::unknown;  // printed "d1" static, "d2" dynamic
  TimerHandle lx_dynamic2_server_timer;
  // Between asking a server and its list, timeout or failure: a closed
  // connection or an overlong line in that time is that server's failure.
  bool lx_dynamic2_server_pending = false;
  std::vector<RoomRecord> lx_d2_room_list_array;

  // Static mode: the items in file order and the pack being asked.
  std::vector<StaticRoomItem> lx_static_room_items;
  size_t lx_room_info_pack_start = 0;
  size_t lx_room_info_pack_end = 0;
  int64_t lx_room_info_request_time = 0;

  // Objects the list makes, by the fields that hold them.
  DisplayHandle lx_room_box;
  DisplayHandle lx_refresh_list_timer;
  DisplayHandle lx_error_box;
  DisplayHandle lobbex_create_room_fleet;
  DisplayHandle lx_quick_match_shield;
  DisplayHandle lx_create_room_button;
  bool lx_create_room_button_made = false;  // once per lobby visit

  // Shown rooms: by room id, and by shown position.
  std::map<int64_t, DisplayHandle> room_item_array;
  std::vector<DisplayHandle> room_item_coordinate_array;
  int lx_room_item_shown_position = 0;

  // Drag scrolling of the list (stage-wide pointer handlers).
  bool select_room_menu_pointer_down = false;
  bool select_room_menu_dragging = false;
  float select_room_menu_drag_start_y = 0;
  float select_room_menu_drag_last_y = 0;

  // The made-up room of the fake-room feature: its map, drawn at setup.
  int lobbex_fake_room_map_id = 1;
};

}  // namespace boomgrid
