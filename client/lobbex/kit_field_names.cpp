// The kit's fields under their names for the automation's `get` and
// `expect`. Registered at every setup pass; a later registration of a name
// replaces the earlier one, so this may run any number of times.
#include "client/lobbex/kit.h"
#include "client/platform/field_registry.h"

namespace boomgrid {
namespace {

// The separator goes in only once the output holds some text, so empty texts at the front leave no
// trace: {"", "a", "b"} with "," gives "a,b", while {"a", "", "b"} gives "a,,b". The number of
// separators is therefore no sure count of the entries.
std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += separator;
    out += text;
  }
  return out;
}

}  // namespace

// Runs near the end of write_lobbex_defaults, once the fields hold their defaults. The entries
// made with a lambda work out their text at the moment they are asked, from the Kit they captured
// by pointer, so this Kit has to stay alive for as long as the registry may call them.
void Kit::register_kit_fields() {
  FieldRegistry& f = fields_;
  // Tells whether the connection is open. The socket object itself stays in place between
  // connections, so its mere existence would say nothing.
  f.add("sock", [this] { return printable(lx_socket_is_open()); });
  f.add("sockresult_raw", [this] { return lx_line_framer.pending(); });
  f.add_field("lx_current_host", lx_current_host);
  f.add_field("lx_current_port", lx_current_port);
  f.add_field("lx_current_room", lx_current_room);
  // The enum is shown by its connection text: "static", "dynamic", or "" while the kind is
  // unknown. The "d1" and "d2" texts come from room_list_mode_text and do not appear under this
  // name.
  f.add("lx_server_type", [this] { return std::string(server_kind_text(lx_server_type)); });
  f.add_field("lx_encryption_flag", lx_encryption_flag);
  f.add_field("lx_client_version", lx_client_version);
  f.add_field("lx_client_version_toggle", lx_client_version_toggle);
  f.add_field("collecting_room_data_flag", collecting_room_data_flag);
  f.add_field("asking_room_situation_flag", asking_room_situation_flag);
  f.add_field("creating_room_flag", creating_room_flag);
  f.add_field("reconnecting_room_flag", reconnecting_room_flag);
  f.add_field("lx_reconnection_enabled", lx_reconnection_enabled);
  f.add_field("lx_reconnect_to_same_slot_flag", lx_reconnect_to_same_slot_flag);
  f.add_field("lx_reconnection_timeout", lx_reconnection_timeout);
  f.add_field("lx_reconnection_timeout_counter", lx_reconnection_timeout_counter);
  f.add_field("plid", plid);
  f.add_field("temp_socket_ping_holder", temp_socket_ping_holder);
  f.add_field("lobbex_start_frame", lobbex_start_frame);
  f.add_field("lx_selected_room_name", lx_selected_room_name);
  f.add_field("lx_selected_room_item", lx_selected_room_item);
  f.add_field("lx_selected_room_map_id", lx_selected_room_map_id);
  f.add_field("lx_selected_room_player_limit", lx_selected_room_player_limit);
  f.add_field("lx_selected_room_game_type", lx_selected_room_game_type);
  f.add_field("lx_create_room_lock", lx_create_room_lock);
  f.add_field("lx_chat_transfer_data", lx_chat_transfer_data);
  f.add_field("lx_root_url", lx_root_url);
  f.add_field("lx_room_data_xml_url", lx_room_data_xml_url);
  f.add_field("lx_map_library_url", lx_map_library_url);
  f.add_field("lx_dynserver_xml_url", lx_dynserver_xml_url);
  f.add_field("lx_room_box_width", lx_room_box_width);
  f.add_field("lx_room_box_height", lx_room_box_height);
  f.add_field("lx_room_box_x", lx_room_box_x);
  f.add_field("lx_room_box_y", lx_room_box_y);
  f.add_field("lx_room_item_map_thumb_enabled", lx_room_item_map_thumb_enabled);
  f.add_field("stage_width", stage_width);
  f.add_field("stage_height", stage_height);
  f.add_field("lx_d2_room_list_sorting_enabled", lx_d2_room_list_sorting_enabled);
  f.add_field("lx_d2_room_list_max_length", lx_d2_room_list_max_length);
  f.add_field("lx_room_list_color_icon_type", lx_room_list_color_icon_type);
  f.add_field("lx_room_items_click_enabled", lx_room_items_click_enabled);
  f.add_field("lx_filtered_room_user_limit", lx_filtered_room_user_limit);
  f.add_field("lobbex_quick_room_join", lobbex_quick_room_join);
  f.add_field("lx_quick_join_entering", lx_quick_join_entering);
  f.add_field("lobbex_fake_room_enabled", lobbex_fake_room_enabled);
  f.add_field("lx_map_loading_enabled", lx_map_loading_enabled);
  f.add_field("lx_room_login_limit_flag", lx_room_login_limit_flag);
  f.add_field("lobbex_create_room_mc_name", lobbex_create_room_mc_name);
  // A pair has no single text of its own, so each choice is written as label=value, in the order
  // the form offers them. The defaults read "1=1,2=2,3=3,4=4,5=5,6=6".
  f.add("lx_d2_create_room_player_limit", [this] {
    std::vector<std::string> labels;
    for (const auto& [label, value] : lx_d2_create_room_player_limit) labels.push_back(label + "=" + printable(value));
    return joined(labels, ",");
  });
  // Written the same way as the player limits; the default single choice reads "Normal=1".
  f.add("lx_d2_create_room_game_type", [this] {
    std::vector<std::string> labels;
    for (const auto& [label, value] : lx_d2_create_room_game_type) labels.push_back(label + "=" + printable(value));
    return joined(labels, ",");
  });
  f.add_field("lx_create_room_default_selected_index", lx_create_room_default_selected_index);
  f.add_field("lx_room_name_addon", lx_room_name_addon);
  // Only whether a salt is set is given out, not its text. False here means the hash envelope is
  // off.
  f.add("lx_enc_salt_set", [this] { return printable(!lx_enc_salt.empty()); });
  f.add_field("lx_ask_ping_timer_max", lx_ask_ping_timer_max);
  f.add_field("lx_filtered_chat_flag", lx_filtered_chat_flag);
  f.add_field("max_fps", max_fps);
  f.add_field("lx_current_ping", lx_current_ping);
  f.add_field("lx_ping_updated_flag", lx_ping_updated_flag);
  f.add_field("lx_ask_ping_timer", lx_ask_ping_timer);
  // Gives the number of words, not the words. It can be higher than the number of patterns in use,
  // since entries that do not compile are left out of lx_bad_word_patterns but still count here.
  f.add("lx_bad_word_array", [this] { return printable(static_cast<int64_t>(lx_bad_word_array.size())); });
  f.add_field("lx_chat_flood_counter", lx_chat_flood_counter);
  f.add_field("lx_chat_flood_timer", lx_chat_flood_timer);
  // The recent texts come out oldest first, one per line; a comma would be hard to tell from the
  // commas people type in chat.
  f.add("lx_chat_flood_array", [this] { return joined(lx_chat_flood_array, "\n"); });
  f.add_field("total_chat_line", total_chat_line);
  // The names count from 1 and the array from 0, so chat_show_1 reads index 0, the newest line.
  // The index is captured by value because the lambda runs long after the loop has ended; a
  // reference to it would dangle. The text is returned without a look at its expiry, so an entry
  // can still hold a line whose time over the arena has passed.
  for (size_t i = 0; i < chat_show_lines.size(); ++i)
    f.add("chat_show_" + std::to_string(i + 1), [this, i] { return chat_show_lines[i].text; });
  f.add_field("chat_enter_triggered", chat_enter_triggered);
  f.add("rw_chat_box_array", [this] { return joined(rw_chat_box_array, "\n"); });
  f.add_field("rw_current_chat_color", rw_current_chat_color);
}

}  // namespace boomgrid
