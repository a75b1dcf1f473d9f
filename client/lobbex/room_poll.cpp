// The poll of the room servers: one server after another over the one
// connection, each given lx_dynamic2_server_timeout_limit to answer. Each
// answer gives the server's ping (for the fastest server, where rooms are
// created) and its rooms, which join the merged list; the list is shown
// again after every answer, so it grows as the servers answer.
#include "client/lobbex/kit_text.h"
#include "client/lobbex/room_list.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

void restart_refresh_control(const DisplayHandle& handle) {
  if (DisplayPtr refresh = handle.lock()) refresh->goto_and_play(2);
}

}  // namespace

void RoomList::lobbex_refresh_list_execute() {
  restart_refresh_control(lx_refresh_list_timer);
  if (lx_dynamic_server_type == ServerKind::static_rooms) {
    lx_room_info_pack_start = 0;
    lx_room_info_pack_end = 0;
    check_the_next_room_info_pack();
    return;
  }
  if (lx_dynamic_server_type == ServerKind::dynamic_rooms) game_.lobbex_refresh_d2_list_callback();
}

void RoomList::lobbex_refresh_d2_list_execute() {
  lobbex_dynamic2_server_timeout_clear();
  lx_dynamic2_server_list_array_id_loop = 0;
  lx_request_d2_room_data();
}

void RoomList::lx_request_d2_room_data() {
  if (lx_dynamic2_server_list_array_id_loop >= lx_dynamic2_server_list_array.size()) {
    kit.collecting_room_data_flag = false;
    if (DisplayPtr button = lx_create_room_button.lock()) button->visible = true;
    if (kit.lobbex_attempt_quick_join_callback) kit.lobbex_attempt_quick_join_callback();
    return;
  }
  // 1. The box with its loading indicator; the shield hides the list in quick-join mode.
  if (DisplayPtr box = lx_room_box.lock()) {
    box->visible = true;
    if (DisplayObject* background = box->child("room_box")) background->visible = true;
    if (DisplayObject* loading = box->find("loading_room_data")) {
      loading->visible = true;
      loading->goto_and_play(1);
    }
  }
  if (DisplayPtr shield = lx_quick_match_shield.lock()) shield->visible = kit.lobbex_quick_room_join;

  // 2-4. The request is due on the server's "R?"; a new poll starts empty.
  kit.collecting_room_data_flag = true;
  if (lx_dynamic2_server_list_array_id_loop == 0) {
    lx_d2_room_list_array.clear();
    lx_dynamic2_fastest_server.clear();
    lx_dynamic2_fastest_port.clear();
    lx_dynamic2_fastest_ping = -1;
  }
  const auto& [host, port] = lx_dynamic2_server_list_array[lx_dynamic2_server_list_array_id_loop];
  lx_dynamic2_server_host = host;
  lx_dynamic2_server_port = port;
  ++lx_dynamic2_server_list_array_id_loop;
  lx_dynamic2_server_pending = true;
  kit.lx_socket_connect(lx_dynamic2_server_host, lx_dynamic2_server_port);

  // 5. The server's time to answer.
  lobbex_dynamic2_server_timeout_clear();
  lx_dynamic2_server_timer.start(platform_.loop, lx_dynamic2_server_timeout_limit, false,
                                 guarded_callback([this] { lobbex_dynamic2_server_timeout(); }));

  // 6. The create-room button, once per lobby visit; hidden until the poll is complete.
  if (!lx_create_room_button_made) lx_make_create_room_button();
  if (DisplayPtr button = lx_create_room_button.lock()) button->visible = false;
  lx_place_create_room_form();

  // 7.
  restart_refresh_control(lx_refresh_list_timer);
}

void RoomList::lobbex_dynamic2_server_timeout() {
  lx_dynamic2_server_timer.cancel();
  lx_dynamic2_server_pending = false;
  // "R?" came but the list did not: the poll stops here until a refresh.
  if (!kit.collecting_room_data_flag) return;
  trace("Kit: " + lx_dynamic2_server_host + ":" + lx_dynamic2_server_port + " did not answer; skipped");
  // Dropped now rather than by the next connect, so that a late "R?" from
  // the silent server cannot be answered after the poll has moved on.
  kit.lx_socket_close_and_delete();
  lx_request_d2_room_data();
}

void RoomList::lobbex_dynamic2_server_timeout_clear() {
  lx_dynamic2_server_timer.cancel();
}

int64_t RoomList::calculate_d2_ping_and_fastest_server() {
  const int64_t ping = platform_.clock.now_ms() - kit.temp_socket_ping_holder;
  const std::string key = lx_dynamic2_server_host + ":" + lx_dynamic2_server_port;
  const auto allowed_entry = kit.lx_available_server_list.find(key);
  const bool allowed = allowed_entry == kit.lx_available_server_list.end() || allowed_entry->second == 1;
  const bool faster = lx_dynamic2_fastest_server.empty() || ping < lx_dynamic2_fastest_ping;
  if (allowed && faster) {
    lx_dynamic2_fastest_server = lx_dynamic2_server_host;
    lx_dynamic2_fastest_port = lx_dynamic2_server_port;
    lx_dynamic2_fastest_ping = ping;
  }
  return ping;
}

void RoomList::lobbex_d2_room_list_reply(std::string_view line) {
  const std::vector<D2RoomEntry> entries = parse_d2_room_list(line);
  delete_room_info_list_d2();
  const int64_t ping = calculate_d2_ping_and_fastest_server();
  trace("Kit: " + lx_dynamic2_server_host + ":" + lx_dynamic2_server_port + " answered in " + std::to_string(ping) +
        " ms with " + std::to_string(entries.size()) + " room(s)");
  for (const D2RoomEntry& entry : entries) {
    std::string arguments = entry.creation_arguments;
    if (!entry.dynamic_arguments.empty()) arguments += " " + entry.dynamic_arguments;
    add_to_d2_room_list_array(entry.room_id, entry.players, arguments, ping);
  }
  lobbex_dynamic2_server_timeout_clear();
  lx_dynamic2_server_pending = false;
  kit.lx_socket_q_close_and_delete();
  create_from_d2_room_list_array();
  if (lx_dynamic2_server_list_array_id_loop < lx_dynamic2_server_list_array.size()) {
    lx_request_d2_room_data();
    return;
  }
  lx_d2_poll_complete();
}

void RoomList::lx_d2_poll_complete() {
  if (lx_room_item_shown_position == 0 && kit.lobbex_fake_room_enabled) {
    RoomRecord fake;
    fake.data_room_id = 1;
    fake.data_room_user_amount = 1;
    fake.data_fake_room = 1;
    fake.data_room_ping = 200;
    fake.data_room_server = lx_dynamic2_server_host;
    fake.data_room_port = lx_dynamic2_server_port;
    const std::string bots[] = {"Sparky", "Dash", "Rusty", "Hopper", "Bolt"};
    const std::string suffixes[] = {"Fox", "Bee", "Owl", "Cat", "Jay"};
    const std::string name = bots[host_.random_int(0, 4)] + " " + suffixes[host_.random_int(0, 4)] + "'s Game";
    CreateRoomValues values{lobbex_fake_room_map_id, 8, name, kit.lobbex_fake_room_gametype, kit.lobbex_fake_room_name};
    fake.data_room_arguments = lx_create_room_arguments(values);
    lx_d2_room_list_array.push_back(fake);
    write_room_info_d2(fake);
  }
  kit.collecting_room_data_flag = false;
  if (DisplayPtr button = lx_create_room_button.lock()) button->visible = true;
  if (kit.lobbex_attempt_quick_join_callback) kit.lobbex_attempt_quick_join_callback();
}

// --- Static mode: the rooms of the file, asked for their counts per server.

void RoomList::check_the_next_room_info_pack() {
  const size_t count = lx_static_room_items.size();
  if (lx_room_info_pack_end >= count) {
    kit.lx_socket_close();
    kit.collecting_room_data_flag = false;
    return;
  }
  lx_room_info_pack_start = lx_room_info_pack_end;
  const StaticRoomItem& first = lx_static_room_items[lx_room_info_pack_start];
  size_t end = lx_room_info_pack_start + 1;
  while (end < count && lx_static_room_items[end].host == first.host && lx_static_room_items[end].port == first.port)
    ++end;
  lx_room_info_pack_end = end;
  kit.collecting_room_data_flag = true;
  lx_room_info_request_time = platform_.clock.now_ms();
  kit.lx_socket_connect(first.host, first.port);
}

void RoomList::write_room_info(std::string_view line) {
  const std::vector<std::string_view> fields = kit_split(line, ' ');
  const std::string limit = fields.size() > 2 ? std::string(fields[2]) : "0";
  const int64_t ping = platform_.clock.now_ms() - lx_room_info_request_time;
  for (size_t i = lx_room_info_pack_start; i < lx_room_info_pack_end; ++i) {
    DisplayPtr item = lx_static_room_items[i].item.lock();
    if (!item) continue;
    const size_t field = 3 + (i - lx_room_info_pack_start);
    const std::string count = field < fields.size() ? std::string(fields[field]) : "0";
    if (auto* players = item->find_as<TextField>("room_players")) players->set_text(count + "/" + limit);
    if (DisplayObject* icon = item->find("room_ping")) {
      const bool free_place = kit_number(count) < kit_number(limit);
      icon->goto_and_stop(kit.lx_room_list_color_icon_type == "availability" ? (free_place ? 3 : 32)
                                                                               : room_ping_frame(ping));
    }
  }
  check_the_next_room_info_pack();
}

// A server of the dynamic poll that fails before its list is skipped at once,
// as if its time to answer had run out, but whether or not its "R?" came: the
// next server is asked.
void RoomList::lx_d2_server_failed(std::string_view error) {
  lx_dynamic2_server_pending = false;
  lobbex_dynamic2_server_timeout_clear();
  trace("Kit: " + lx_dynamic2_server_host + ":" + lx_dynamic2_server_port + " failed (" + std::string(error) +
        "); skipped");
  kit.lx_socket_close_and_delete();
  lx_request_d2_room_data();
}

void RoomList::lobbex_room_list_io_error(std::string_view error) {
  if (lx_dynamic_server_type == ServerKind::dynamic_rooms) {
    if (lx_dynamic2_server_pending) lx_d2_server_failed(error);
    return;
  }
  if (lx_dynamic_server_type != ServerKind::static_rooms || !kit.collecting_room_data_flag) return;
  // The last pack's failure ends nothing: the poll stays open.
  if (lx_room_info_pack_end >= lx_static_room_items.size()) return;
  for (size_t i = lx_room_info_pack_start; i < lx_room_info_pack_end; ++i) {
    DisplayPtr item = lx_static_room_items[i].item.lock();
    if (!item) continue;
    if (auto* players = item->find_as<TextField>("room_players")) players->set_text("0/0");
    if (DisplayObject* icon = item->find("room_ping")) icon->goto_and_stop(2);
  }
  check_the_next_room_info_pack();
}

// A room or the lobby is left: the list's bookkeeping of the visit goes.
void RoomList::lobbex_reset_room_list_bookkeeping() {
  lx_room_info_pack_start = 0;
  lx_room_info_pack_end = 0;
  room_item_array.clear();
  room_item_coordinate_array.clear();
  kit.lx_selected_room_item = 0;
  kit.lx_quick_join_entering = false;
  lobbex_dynamic2_server_timeout_clear();
  lx_dynamic2_server_pending = false;
}

}  // namespace boomgrid
