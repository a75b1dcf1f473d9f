#pragma once
// The multiplayer kit, one group of the game's state: the room-server
// connection and its line protocol, the shared variable table, ping and the
// shared clock, chat with its word filter, and the kit's settings. Its
// fields are the KitFields it derives from (kit_fields.h); its reset is
// write_lobbex_defaults, run at every setup pass.
//
// The kit reaches the rest of the game only through three small interfaces:
// KitHost (the player, the screen, popups, random numbers), KitCallbacks
// (what the game does on the kit's events) and KitRoomList (the room list
// built on the connection). Single-threaded, on the loop thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/lobbex/kit_callbacks.h"
#include "client/lobbex/kit_fields.h"
#include "client/lobbex/kit_host.h"
#include "client/lobbex/kit_room_list.h"
#include "client/platform/callback_guard.h"
#include "client/platform/platform.h"

namespace boomgrid {

class FieldRegistry;
struct HttpResult;

class Kit : public KitFields {
 public:
  // All four must outlive the kit; the room list is attached once it exists.
  Kit(Platform& platform, FieldRegistry& fields, KitHost& host, KitCallbacks& game);
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;
  void attach_room_list(KitRoomList& rooms) { rooms_ = &rooms; }

  // --- Settings and their defaults (kit_settings.cpp) -----------------------
  // The reset: settings and connection state back to the kit's defaults
  // (the socket, the word list, the ping and the chat lines stay), and the
  // room list's defaults with them.
  void write_lobbex_defaults();
  void lobbex_define_url_list(std::string_view root, std::string_view room_list_file, std::string_view map_library,
                              std::string_view dynamic_server_file);
  void lobbex_define_room_box(double width, double height, double x, double y, bool thumbnails);
  void lobbex_define_stage_size(double width, double height);
  void lobbex_define_create_room_player_limit(const std::vector<std::pair<std::string, int>>& choices);
  void lobbex_define_create_room_game_type(const std::vector<std::pair<std::string, int>>& choices);
  void lobbex_create_room_list_mc_define(std::string_view class_name);
  void lobbex_set_create_room_default_selected_index(int index);
  void lobbex_define_room_name_addon(std::string_view addon);
  void lobbex_set_room_login_limit_flag(bool on);
  void lobbex_set_d2_room_list_sorting(bool on);
  void lobbex_set_lx_d2_room_list_max_length(int length);
  void lobbex_define_room_list_color_icon_type(std::string_view type);
  void lobbex_set_available_server_list(std::map<std::string, int, std::less<>> servers);
  void lobbex_set_lx_room_items_click_enabled(bool on);
  void lobbex_define_lx_filtered_room_user_limit(int limit);
  void lobbex_set_quick_room_join(bool on);
  void lobbex_define_quick_join_callback(std::function<void()> callback);
  void lobbex_enable_fake_rooms(int game_type = 1, std::string_view name = "Capture the Flag");
  void lobbex_set_map_loading_enabled(bool on);
  void lobbex_define_encryption_salt(std::string_view salt);
  void lobbex_define_client_version(double version);
  void lobbex_define_start_frame(int lobby_screen);
  void lobbex_reconnection_toggle(bool on);
  void lobbex_define_reconnection_timeout(int failed_sends);
  void lobbex_define_lx_reconnect_to_same_slot_flag(bool on);
  void lobbex_define_user_name(std::string_view name);
  void lobbex_define_lx_ask_ping_timer_max(double ms);
  void lobbex_set_max_fps(int fps);
  void lobbex_define_lx_filtered_chat_flag(bool on);
  void lobbex_load_bad_word_filter_json(std::string_view address);
  void lobbex_load_bad_word_filter(std::string_view address);

  // --- The connection (socket_connection.cpp, line_dispatch.cpp, server_requests.cpp)
  void lx_socket_connect(std::string_view host, std::string_view port);
  void lx_socket_connect_dynamic(std::string_view host, std::string_view port, int64_t room);
  void lx_socket_close();
  void lx_socket_q_close();
  void lx_socket_close_and_delete();
  void lx_socket_q_close_and_delete();
  void lobbex_close_socket();
  [[nodiscard]] bool lx_socket_is_open() const;
  [[nodiscard]] bool lx_write_line(std::string_view line);
  void dataincome(std::string_view bytes);
  void convert_socket_message(std::string_view line);
  void lobbex_answer_ready_prompt();  // the request choice on "R?"
  void lobbex_send_client_version();
  void request_roomdata();
  void check_room();
  void enter_room();
  void reconnect_room();
  [[nodiscard]] std::string lobbex_generate_md5_hash(std::string_view text) const;
  [[nodiscard]] std::string lobbex_return_hashed_transferdata(std::string_view text) const;
  [[nodiscard]] bool lobbex_check_for_hash(std::string_view line);
  [[nodiscard]] std::string lobbex_remove_hash(std::string_view line) const;
  [[nodiscard]] static std::string decode_server_arguments(std::string_view line, int n);
  // Every error text the kit has for the player: the room list's error box
  // when the list is shown, the game's server error callback otherwise.
  void lobbex_error_popup(std::string_view text);

  // --- Shared variables (shared_variables.cpp) ------------------------------
  void lobbex_getVar(std::string_view text);
  void lobbex_compressed_getVar(std::string_view text, std::string_view prefix);
  void lobbex_transfer_data(std::string_view data, bool custom = false);
  void lobbex_transfer_whisper_data(std::string_view data, int target);
  void lobbex_transfer_dynamic_room_arguments(std::string_view arguments);
  void lobbex_send_heartbeat();
  // The room heartbeat (room_heartbeat.cpp): from the room entry until the
  // connection is closed on purpose.
  void lx_start_room_heartbeat();
  void lx_stop_room_heartbeat();

  // --- Ping and the shared clock (ping_clock.cpp) ---------------------------
  void lobbex_ask_ping();
  void lx_calculate_ping();
  [[nodiscard]] double lobbex_tms() const;     // the shared clock as a number, 0 until known
  // The room's creator: its player seated longest, this client included;
  // 0 while the players seated before this client are not all known.
  [[nodiscard]] int lx_room_creator() const { return lx_room_seating.creator(); }
  void lobbex_advance_tms(double elapsed_ms);  // between server values, by local time passed

  // --- Chat (chat_send.cpp, chat_display.cpp, chat_bar.cpp, word_list_loading.cpp)
  void lobbex_chat_send(std::string_view text, int kind, std::string_view extra);
  void lobbex_ingame_process_new_chat(std::string_view text, int kind, std::string_view extra, int sender);
  void expire_chat();
  void chat_write_bar();
  void chat_send_button_click();
  void send_chat_execute();
  void lx_wire_chat_bar();  // the match chat bar's looks, Enter key and send button
  void lx_load_bad_word_filter_complete_json(const HttpResult& answer);
  void lx_load_bad_word_filter_error(std::string_view error);
  void lobbex_set_bad_word_array(std::vector<std::string> words);
  [[nodiscard]] std::string lobbex_filter_bad_words(std::string_view text) const;

  // --- Utilities that need the game (kit_utilities.cpp; the pure ones are in kit_utilities.h)
  [[nodiscard]] int64_t lobbex_random_number(int64_t min = 0, int64_t max = 1);
  void lobbex_apply_depth(const std::vector<DisplayObject*>& objects, std::string_view key = "");

  // Socket events, the server's replies, the send health step: called by the
  // socket and the dispatcher, and by tests that drive one reply at a time.
  void lx_attach_socket_handlers();
  void lx_socket_io_error_handler(std::string_view error);
  void lx_socket_close_handler();
  void lx_socket_security_error_handler(std::string_view error);
  void lx_reply_room_list(std::string_view line);       // "RI"
  void lx_reply_room_situation(std::string_view line);  // "RR"
  void lx_quick_join_again();
  void lx_reply_room_entered(std::string_view line);    // "OK"
  void lx_reply_server_error(std::string_view line);    // "ER"
  void lx_reply_player_left(std::string_view line);     // "P "
  void lx_reply_player_entered(std::string_view line);  // "J "
  void lx_connection_health_step(bool was_open, bool written);
  void lx_draw_chat_lines();

 private:
  void register_kit_fields();  // kit_field_names.cpp

  void trace(std::string_view line) const { trace_line(platform_.trace, line); }
  template <class F>
  [[nodiscard]] auto guarded_callback(F fn) const {
    return guard_(std::move(fn));
  }

  Platform& platform_;
  FieldRegistry& fields_;
  KitHost& host_;
  KitCallbacks& game_;
  KitRoomList* rooms_ = nullptr;
  CallbackGuard guard_;  // last: callbacks expire before the rest goes
};

}  // namespace boomgrid
