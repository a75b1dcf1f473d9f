// The kit's settings: the defaults written at every setup pass and the
// setters the game calls (most of them on login_screen entry). A change takes
// effect at the next use of the field.
#include "client/lobbex/kit_fields.h"
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::write_lobbex_defaults() {
  if (!kit.sock) {
    kit.sock = std::make_unique<TcpSocket>(platform_.loop, platform_.tcp_options);
  } else {
    lx_socket_close_and_delete();
  }
  static_cast<KitSettings&>(kit) = KitSettings{};
  static_cast<KitConnectionState&>(kit) = KitConnectionState{};
  kit.lx_line_framer.clear();
  kit.lobbex_attempt_quick_join_callback = [this] { lobbex_quick_join_execute(); };
  kit.lx_sender_rules["room_creator_kick"] = [](double sender) { return sender == lx_room_creator_slot; };
  run.shared_table["tms"] = std::string(1, '0');
  run.shared_table["pl0name"] = std::string(1, '*');
  register_kit_fields();
  lobbex_room_list_defaults();
}

void GameRoot::lobbex_define_url_list(std::string_view root, std::string_view room_list_file,
                                      std::string_view map_library, std::string_view dynamic_server_file) {
  if (!root.empty()) kit.lx_root_url = root;
  if (!room_list_file.empty()) kit.lx_room_data_xml_url = room_list_file;
  if (!map_library.empty()) kit.lx_map_library_url = map_library;
  if (!dynamic_server_file.empty()) kit.lx_dynserver_xml_url = dynamic_server_file;
}

void GameRoot::lobbex_define_room_box(double width, double height, double x, double y, bool thumbnails) {
  kit.lx_room_box_width = width;
  kit.lx_room_box_height = height;
  kit.lx_room_box_x = x;
  kit.lx_room_box_y = y;
  kit.lx_room_item_map_thumb_enabled = thumbnails;
}

void GameRoot::lobbex_define_stage_size(double width, double height) {
  kit.stage_width = width;
  kit.stage_height = height;
}

void GameRoot::lobbex_define_create_room_player_limit(const std::vector<std::pair<std::string, int>>& choices) {
  kit.lx_d2_create_room_player_limit = choices;
}

void GameRoot::lobbex_define_create_room_game_type(const std::vector<std::pair<std::string, int>>& choices) {
  kit.lx_d2_create_room_game_type = choices;
}

void GameRoot::lobbex_create_room_list_mc_define(std::string_view class_name) {
  kit.lobbex_create_room_mc_name = class_name;
}

void GameRoot::lobbex_set_create_room_default_selected_index(int index) {
  kit.lx_create_room_default_selected_index = index;
}

void GameRoot::lobbex_define_room_name_addon(std::string_view addon) { kit.lx_room_name_addon = addon; }

void GameRoot::lobbex_set_room_login_limit_flag(bool on) { kit.lx_room_login_limit_flag = on; }

void GameRoot::lobbex_set_d2_room_list_sorting(bool on) { kit.lx_d2_room_list_sorting_enabled = on; }

void GameRoot::lobbex_set_lx_d2_room_list_max_length(int length) { kit.lx_d2_room_list_max_length = length; }

void GameRoot::lobbex_define_room_list_color_icon_type(std::string_view type) {
  kit.lx_room_list_color_icon_type = type;
}

void GameRoot::lobbex_set_available_server_list(std::map<std::string, int, std::less<>> servers) {
  kit.lx_available_server_list = std::move(servers);
}

void GameRoot::lobbex_set_lx_room_items_click_enabled(bool on) { kit.lx_room_items_click_enabled = on; }

void GameRoot::lobbex_define_lx_filtered_room_user_limit(int limit) { kit.lx_filtered_room_user_limit = limit; }

void GameRoot::lobbex_set_quick_room_join(bool on) { kit.lobbex_quick_room_join = on; }

void GameRoot::lobbex_define_quick_join_callback(std::function<void()> callback) {
  kit.lobbex_attempt_quick_join_callback = std::move(callback);
}

void GameRoot::lobbex_enable_fake_rooms(int game_type, std::string_view name) {
  kit.lobbex_fake_room_gametype = game_type;
  kit.lobbex_fake_room_name = name;
  kit.lobbex_fake_room_enabled = true;
}

void GameRoot::lobbex_set_map_loading_enabled(bool on) { kit.lx_map_loading_enabled = on; }

void GameRoot::lobbex_define_encryption_salt(std::string_view salt) { kit.lx_enc_salt = salt; }

void GameRoot::lobbex_define_client_version(double version) { kit.lx_client_version = version; }

void GameRoot::lobbex_define_start_frame(int lobby_screen) { kit.lobbex_start_frame = lobby_screen; }

void GameRoot::lobbex_reconnection_toggle(bool on) { kit.lx_reconnection_enabled = on; }

void GameRoot::lobbex_define_reconnection_timeout(int failed_sends) { kit.lx_reconnection_timeout = failed_sends; }

void GameRoot::lobbex_define_lx_reconnect_to_same_slot_flag(bool on) { kit.lx_reconnect_to_same_slot_flag = on; }

void GameRoot::lobbex_define_user_name(std::string_view name) { account.my_user_name = name; }

void GameRoot::lobbex_define_lx_ask_ping_timer_max(double ms) { kit.lx_ask_ping_timer_max = ms; }

void GameRoot::lobbex_set_max_fps(int fps) { kit.max_fps = fps; }

void GameRoot::lobbex_define_lx_filtered_chat_flag(bool on) { kit.lx_filtered_chat_flag = on; }

}  // namespace boomgrid
