// The kit's fields under their names for the automation's `get` and
// `expect`. Registered at every setup pass; a later registration of a name
// replaces the earlier one, so this may run any number of times.
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += separator;
    out += text;
  }
  return out;
}

}  // namespace

void GameRoot::register_kit_fields() {
  FieldRegistry& f = fields_;
  f.add("sock", [this] { return printable(lx_socket_is_open()); });
  f.add("sockresult_raw", [this] { return kit.lx_line_framer.pending(); });
  f.add_field("lx_current_host", kit.lx_current_host);
  f.add_field("lx_current_port", kit.lx_current_port);
  f.add_field("lx_current_room", kit.lx_current_room);
  f.add_field("lx_server_type", kit.lx_server_type);
  f.add_field("lx_encryption_flag", kit.lx_encryption_flag);
  f.add_field("lx_client_version", kit.lx_client_version);
  f.add_field("lx_client_version_toggle", kit.lx_client_version_toggle);
  f.add_field("collecting_room_data_flag", kit.collecting_room_data_flag);
  f.add_field("asking_room_situation_flag", kit.asking_room_situation_flag);
  f.add_field("creating_room_flag", kit.creating_room_flag);
  f.add_field("reconnecting_room_flag", kit.reconnecting_room_flag);
  f.add_field("lx_reconnection_enabled", kit.lx_reconnection_enabled);
  f.add_field("lx_reconnect_to_same_slot_flag", kit.lx_reconnect_to_same_slot_flag);
  f.add_field("lx_reconnection_timeout", kit.lx_reconnection_timeout);
  f.add_field("lx_reconnection_timeout_counter", kit.lx_reconnection_timeout_counter);
  f.add_field("plid", kit.plid);
  f.add_field("temp_socket_ping_holder", kit.temp_socket_ping_holder);
  f.add_field("lobbex_start_frame", kit.lobbex_start_frame);
  f.add_field("lx_selected_room_name", kit.lx_selected_room_name);
  f.add_field("lx_selected_room_item", kit.lx_selected_room_item);
  f.add_field("lx_selected_room_map_id", kit.lx_selected_room_map_id);
  f.add_field("lx_selected_room_player_limit", kit.lx_selected_room_player_limit);
  f.add_field("lx_selected_room_game_type", kit.lx_selected_room_game_type);
  f.add_field("lx_create_room_lock", kit.lx_create_room_lock);
  f.add_field("lx_chat_transfer_data", kit.lx_chat_transfer_data);
  f.add_field("lx_root_url", kit.lx_root_url);
  f.add_field("lx_room_data_xml_url", kit.lx_room_data_xml_url);
  f.add_field("lx_map_library_url", kit.lx_map_library_url);
  f.add_field("lx_dynserver_xml_url", kit.lx_dynserver_xml_url);
  f.add_field("lx_room_box_width", kit.lx_room_box_width);
  f.add_field("lx_room_box_height", kit.lx_room_box_height);
  f.add_field("lx_room_box_x", kit.lx_room_box_x);
  f.add_field("lx_room_box_y", kit.lx_room_box_y);
  f.add_field("lx_room_item_map_thumb_enabled", kit.lx_room_item_map_thumb_enabled);
  f.add_field("stage_width", kit.stage_width);
  f.add_field("stage_height", kit.stage_height);
  f.add_field("lx_d2_room_list_sorting_enabled", kit.lx_d2_room_list_sorting_enabled);
  f.add_field("lx_d2_room_list_max_length", kit.lx_d2_room_list_max_length);
  f.add_field("lx_room_list_color_icon_type", kit.lx_room_list_color_icon_type);
  f.add_field("lx_room_items_click_enabled", kit.lx_room_items_click_enabled);
  f.add_field("lx_filtered_room_user_limit", kit.lx_filtered_room_user_limit);
  f.add_field("lobbex_quick_room_join", kit.lobbex_quick_room_join);
  f.add_field("lobbex_fake_room_enabled", kit.lobbex_fake_room_enabled);
  f.add_field("lx_map_loading_enabled", kit.lx_map_loading_enabled);
  f.add_field("lx_room_login_limit_flag", kit.lx_room_login_limit_flag);
  f.add_field("lobbex_create_room_mc_name", kit.lobbex_create_room_mc_name);
  f.add("lx_d2_create_room_player_limit", [this] {
    std::vector<std::string> labels;
    for (const auto& [label, value] : kit.lx_d2_create_room_player_limit) labels.push_back(label + "=" + printable(value));
    return joined(labels, ",");
  });
  f.add("lx_d2_create_room_game_type", [this] {
    std::vector<std::string> labels;
    for (const auto& [label, value] : kit.lx_d2_create_room_game_type) labels.push_back(label + "=" + printable(value));
    return joined(labels, ",");
  });
  f.add_field("lx_create_room_default_selected_index", kit.lx_create_room_default_selected_index);
  f.add_field("lx_room_name_addon", kit.lx_room_name_addon);
  f.add("lx_enc_salt_set", [this] { return printable(!kit.lx_enc_salt.empty()); });
  f.add_field("lx_ask_ping_timer_max", kit.lx_ask_ping_timer_max);
  f.add_field("lx_filtered_chat_flag", kit.lx_filtered_chat_flag);
  f.add_field("max_fps", kit.max_fps);
  f.add_field("lx_current_ping", kit.lx_current_ping);
  f.add_field("lx_ping_updated_flag", kit.lx_ping_updated_flag);
  f.add_field("lx_ask_ping_timer", kit.lx_ask_ping_timer);
  f.add("lx_bad_word_array", [this] { return printable(static_cast<int64_t>(kit.lx_bad_word_array.size())); });
  f.add_field("lx_chat_flood_counter", kit.lx_chat_flood_counter);
  f.add_field("lx_chat_flood_timer", kit.lx_chat_flood_timer);
  f.add("lx_chat_flood_array", [this] { return joined(kit.lx_chat_flood_array, "\n"); });
  f.add_field("total_chat_line", kit.total_chat_line);
  for (size_t i = 0; i < kit.chat_show_lines.size(); ++i)
    f.add("chat_show_" + std::to_string(i + 1), [this, i] { return kit.chat_show_lines[i].text; });
  f.add_field("chat_enter_triggered", kit.chat_enter_triggered);
  f.add("rw_chat_box_array", [this] { return joined(kit.rw_chat_box_array, "\n"); });
  f.add_field("rw_current_chat_color", kit.rw_current_chat_color);
}

}  // namespace boomgrid
