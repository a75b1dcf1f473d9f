// The kit's settings: the defaults written at every setup pass and the
// setters the game calls (most of them on login_screen entry). A change takes
// effect at the next use of the field.
#include "client/lobbex/kit.h"
#include "client/lobbex/kit_fields.h"

namespace boomgrid {

// Only stores references, so the platform, registry, host and callbacks must outlive the Kit. The
// socket is made later, in the first write_lobbex_defaults. That method also calls through rooms_,
// which is not set here and has to point to the room list before the first setup pass.
Kit::Kit(Platform& platform, FieldRegistry& fields, KitHost& host, KitCallbacks& game)
    : platform_(platform), fields_(fields), host_(host), game_(game) {}

// The setup pass: it ends the connection, puts settings and connection state back to their
// defaults, then registers the fields and lets the room list write its own. Whatever the game set
// earlier through the setters is lost, so the setters have to be called again after each pass.
void Kit::write_lobbex_defaults() {
  if (!sock) {
    sock = std::make_unique<TcpSocket>(platform_.loop, platform_.tcp_options);
  } else {
    // On later passes the connection is ended before the host, room and flags that describe it are
    // overwritten below.
    lx_socket_close_and_delete();
  }
  // The cast limits the assignment to the KitSettings part of the object, so the KitRunState
  // members, such as the socket and the shared table, keep their values. The quick join callback
  // is empty after this line until it is set again.
  static_cast<KitSettings&>(*this) = KitSettings{};
  static_cast<KitConnectionState&>(*this) = KitConnectionState{};
  // A half-received line of the old connection would otherwise be joined to the front of the first
  // line of the next one.
  lx_line_framer.clear();
  // Only the room's creator kicks (the server drops anyone else's kick too).
  lx_sender_rules["room_creator_kick"] = [this](double sender) {
    // The creator is looked up when a kick arrives, not when the rule is made, so the rule follows
    // a change of creator. 0 means there is none, and without that test a sender of 0 would match
    // it. A message without a sender carries NaN, which equals nothing and is refused.
    const int creator = lx_room_creator();
    return creator != 0 && sender == creator;
  };
  // The shared table outlives the pass, so these two entries are put back by hand to "0" and "*";
  // the other entries stay as they were.
  shared_table["tms"] = std::string(1, '0');
  shared_table["pl0name"] = std::string(1, '*');
  register_kit_fields();
  // Comes last so that the room list finds the kit's defaults already written and nothing here
  // overwrites what it sets.
  rooms_->lobbex_room_list_defaults();
}

// An empty argument keeps the current address, so one can be changed alone: ("", "", "./maps/",
// "") touches only the map library. It also means an address cannot be cleared through this call.
void Kit::lobbex_define_url_list(std::string_view root, std::string_view room_list_file, std::string_view map_library,
                                 std::string_view dynamic_server_file) {
  if (!root.empty()) lx_root_url = root;
  if (!room_list_file.empty()) lx_room_data_xml_url = room_list_file;
  if (!map_library.empty()) lx_map_library_url = map_library;
  if (!dynamic_server_file.empty()) lx_dynserver_xml_url = dynamic_server_file;
}

void Kit::lobbex_define_room_box(double width, double height, double x, double y, bool thumbnails) {
  lx_room_box_width = width;
  lx_room_box_height = height;
  lx_room_box_x = x;
  lx_room_box_y = y;
  lx_room_item_map_thumb_enabled = thumbnails;
}

void Kit::lobbex_define_stage_size(double width, double height) {
  stage_width = width;
  stage_height = height;
}

// Replaces the whole list instead of adding to it, so the defaults 1 to 6 are gone unless the
// caller passes them too.
void Kit::lobbex_define_create_room_player_limit(const std::vector<std::pair<std::string, int>>& choices) {
  lx_d2_create_room_player_limit = choices;
}

void Kit::lobbex_define_create_room_game_type(const std::vector<std::pair<std::string, int>>& choices) {
  lx_d2_create_room_game_type = choices;
}

void Kit::lobbex_create_room_list_mc_define(std::string_view class_name) { lobbex_create_room_mc_name = class_name; }

void Kit::lobbex_set_create_room_default_selected_index(int index) { lx_create_room_default_selected_index = index; }

void Kit::lobbex_define_room_name_addon(std::string_view addon) { lx_room_name_addon = addon; }

void Kit::lobbex_set_room_login_limit_flag(bool on) { lx_room_login_limit_flag = on; }

void Kit::lobbex_set_d2_room_list_sorting(bool on) { lx_d2_room_list_sorting_enabled = on; }

void Kit::lobbex_set_lx_d2_room_list_max_length(int length) { lx_d2_room_list_max_length = length; }

void Kit::lobbex_define_room_list_color_icon_type(std::string_view type) { lx_room_list_color_icon_type = type; }

void Kit::lobbex_set_available_server_list(std::map<std::string, int, std::less<>> servers) {
  lx_available_server_list = std::move(servers);
}

void Kit::lobbex_set_lx_room_items_click_enabled(bool on) { lx_room_items_click_enabled = on; }

void Kit::lobbex_define_lx_filtered_room_user_limit(int limit) { lx_filtered_room_user_limit = limit; }

void Kit::lobbex_set_quick_room_join(bool on) { lobbex_quick_room_join = on; }

// Takes the place of the callback set at setup. The next setup pass drops it again with the other
// settings.
void Kit::lobbex_define_quick_join_callback(std::function<void()> callback) {
  lobbex_attempt_quick_join_callback = std::move(callback);
}

// Setting the type and name also switches the fake rooms on; the flag returns to false with the
// next setup pass.
void Kit::lobbex_enable_fake_rooms(int game_type, std::string_view name) {
  lobbex_fake_room_gametype = game_type;
  lobbex_fake_room_name = name;
  lobbex_fake_room_enabled = true;
}

void Kit::lobbex_set_map_loading_enabled(bool on) { lx_map_loading_enabled = on; }

void Kit::lobbex_define_encryption_salt(std::string_view salt) { lx_enc_salt = salt; }

void Kit::lobbex_define_client_version(double version) { lx_client_version = version; }

void Kit::lobbex_define_start_frame(int lobby_screen) { lobbex_start_frame = lobby_screen; }

void Kit::lobbex_reconnection_toggle(bool on) { lx_reconnection_enabled = on; }

void Kit::lobbex_define_reconnection_timeout(int failed_sends) { lx_reconnection_timeout = failed_sends; }

void Kit::lobbex_define_lx_reconnect_to_same_slot_flag(bool on) { lx_reconnect_to_same_slot_flag = on; }

// The name is kept by the host and not in a kit field, so resetting the settings does not touch
// it.
void Kit::lobbex_define_user_name(std::string_view name) { host_.lobbex_store_user_name(name); }

void Kit::lobbex_define_lx_ask_ping_timer_max(double ms) { lx_ask_ping_timer_max = ms; }

void Kit::lobbex_set_max_fps(int fps) { max_fps = fps; }

void Kit::lobbex_define_lx_filtered_chat_flag(bool on) { lx_filtered_chat_flag = on; }

}  // namespace boomgrid
