#pragma once
// The multiplayer kit's fields, by the names the rest of the game uses. The
// Kit (kit.h) is made of them for the whole run; the parts below are separate
// structs only so that its reset can write the defaults of some of them in
// one assignment (write_lobbex_defaults) while the socket, the shared table,
// the flood state, the word list and the ping keep theirs.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/lobbex/room_seating.h"
#include "client/platform/display/display_object.h"
#include "client/platform/tcp_socket.h"
#include "client/platform/timer_handle.h"
#include "client/platform/timer_queue.h"
#include "common/line_framing.h"

namespace re2 {
class RE2;
}

namespace boomgrid {

// A room server's line may be long (a room list of 300 rooms is some tens of
// kilobytes) but never this long; a peer that sends more without a line feed
// is not allowed to grow the buffer without bound.
inline constexpr size_t lx_max_line_length = 1u << 20;

// Fixed values without a setter.
inline constexpr int64_t lx_dynamic2_server_timeout_limit = 5000;  // ms a server has to answer "RI"
inline constexpr int64_t lx_chat_flood_timer_amount = 5000;        // ms of one flood decay period
inline constexpr size_t lx_chat_flood_sample_amount = 3;           // recent texts kept for comparison
inline constexpr int64_t lx_chat_line_lifetime = 10000;            // ms a line stays over the arena
inline constexpr int lx_chat_flood_limit = 6;                      // flood score from which chat is refused

// The kind of room server: one of the server list file's static rooms, or a
// dynamic one whose rooms players create. Its texts ("static" and "dynamic"
// for the connection, "d1" and "d2" for the room list; "" before either is
// known) are what the automation prints.
enum class ServerKind { unknown, static_rooms, dynamic_rooms };

[[nodiscard]] constexpr std::string_view server_kind_text(ServerKind kind) {
  switch (kind) {
    case ServerKind::static_rooms: return "static";
    case ServerKind::dynamic_rooms: return "dynamic";
    case ServerKind::unknown: break;
  }
  return "";
}

[[nodiscard]] constexpr std::string_view room_list_mode_text(ServerKind kind) {
  switch (kind) {
    case ServerKind::static_rooms: return "d1";
    case ServerKind::dynamic_rooms: return "d2";
    case ServerKind::unknown: break;
  }
  return "";
}

// A (label, value) choice of the create-room form's combo boxes.
using KitChoice = std::pair<std::string, int>;

// Everything the game configures through the lobbex_define_* and
// lobbex_set_* setters; the defaults are the kit's own, written at setup.
struct KitSettings {
  // Addresses.
  std::string lx_root_url = "./";
  std::string lx_room_data_xml_url = "./xml/room_data.xml";
  std::string lx_map_library_url = "./map_library/";
  std::string lx_dynserver_xml_url;

  // The room list.
  double lx_room_box_width = 0;
  double lx_room_box_height = 0;
  double lx_room_box_x = 0;
  double lx_room_box_y = 0;
  bool lx_room_item_map_thumb_enabled = false;
  double stage_width = 735;
  double stage_height = 450;
  bool lx_d2_room_list_sorting_enabled = false;
  int lx_d2_room_list_max_length = 1000;
  std::string lx_room_list_color_icon_type = "ping";  // or "availability"
  // host + ":" + port -> 1 allowed, anything else refused as fastest server.
  std::map<std::string, int, std::less<>> lx_available_server_list;
  bool lx_room_items_click_enabled = true;
  int lx_filtered_room_user_limit = 0;  // 0: every player limit
  bool lobbex_quick_room_join = false;
  // A quick join's chosen room is being entered: if it fills before this
  // player gets in, the quick join runs again on a fresh list.
  bool lx_quick_join_entering = false;
  std::function<void()> lobbex_attempt_quick_join_callback;  // set at setup to the kit's own quick join
  bool lobbex_fake_room_enabled = false;
  int lobbex_fake_room_gametype = 1;
  std::string lobbex_fake_room_name = "Capture the Flag";
  bool lx_map_loading_enabled = false;
  bool lx_room_login_limit_flag = false;

  // Room creation.
  std::string lobbex_create_room_mc_name = "lobbex_create_room";
  std::vector<KitChoice> lx_d2_create_room_player_limit = {{"1", 1}, {"2", 2}, {"3", 3},
                                                           {"4", 4}, {"5", 5}, {"6", 6}};
  std::vector<KitChoice> lx_d2_create_room_game_type = {{"Normal", 1}};
  int lx_create_room_default_selected_index = 0;
  std::string lx_room_name_addon = "'s Game";

  // The connection.
  std::string lx_enc_salt;  // empty switches the hash envelope off
  double lx_client_version = 0;  // 0 announces nothing
  int lobbex_start_frame = 0;    // lobby screen number shown after a room entry; 0 stays
  bool lx_reconnection_enabled = true;
  int lx_reconnection_timeout = 10;  // failed sends that end the connection
  bool lx_reconnect_to_same_slot_flag = true;

  // Ping, chat, frame rate.
  double lx_ask_ping_timer_max = 15000;  // ms between ping measurements
  bool lx_filtered_chat_flag = false;
  int max_fps = 25;
};

// The state of the current connection and of the request it is to carry.
struct KitConnectionState {
  std::string lx_current_host;
  std::string lx_current_port;
  int64_t lx_current_room = 0;
  ServerKind lx_server_type = ServerKind::unknown;
  bool lx_encryption_flag = false;
  bool lx_client_version_toggle = false;
  bool collecting_room_data_flag = false;
  bool asking_room_situation_flag = false;
  bool creating_room_flag = false;
  bool reconnecting_room_flag = false;
  int lx_reconnection_timeout_counter = 0;
  int plid = 0;
  RoomSeating lx_room_seating;  // the room's players by seating time: who the creator is
  int64_t temp_socket_ping_holder = 0;  // local ms at which "RI" went out

  // The room chosen to join or create (filled by the room list and the
  // create-room form, read by the requests and replies of the connection).
  std::string lx_selected_room_name;
  int64_t lx_selected_room_item = 0;  // its room id
  int lx_selected_room_map_id = 0;
  int lx_selected_room_player_limit = 0;
  int lx_selected_room_game_type = 0;
  bool lx_create_room_lock = false;

  // The pending chat fragment for the next room-wide message.
  std::string lx_chat_transfer_data;
};

// One of the three chat lines over the arena; expiry 0 counts as passed.
struct KitChatLine {
  std::string text;
  unsigned color = 0xFFFFFF;
  int64_t expiry = 0;
};

// Kept for the whole run, not rewritten by the set-up pass.
struct KitRunState {
  // The shared variable table the room's lines write: absent and empty
  // entries differ.
  std::map<std::string, std::string, std::less<>> shared_table;

  std::unique_ptr<TcpSocket> sock;  // made at the first setup, reused for every connection
  // Cuts the stream into lines; its unfinished tail is `sockresult_raw`.
  LineFramer lx_line_framer{lx_max_line_length};

  // Ping.
  double lx_current_ping = 200;
  bool lx_ping_updated_flag = false;
  int64_t lx_ask_ping_timer = 0;

  // The room heartbeat (room_heartbeat.h): its timer, and the local time of
  // the last room-wide message written.
  TimerHandle lx_heartbeat_timer;
  int64_t lx_last_room_send_ms = 0;

  // Word list and its compiled patterns (entries that do not compile are left out).
  std::vector<std::string> lx_bad_word_array;
  std::vector<std::shared_ptr<const re2::RE2>> lx_bad_word_patterns;

  // Flood control.
  int lx_chat_flood_counter = 0;
  int64_t lx_chat_flood_timer = 0;
  std::vector<std::string> lx_chat_flood_array;  // oldest first

  // Chat display: the lines over the arena (1 newest at index 0) and the
  // room wait screen's chat list, which that screen empties on entry and draws.
  int total_chat_line = 3;
  std::array<KitChatLine, 3> chat_show_lines{};
  bool chat_enter_triggered = false;
  bool lx_chat_enter_listening = false;  // the open bar listens for Enter on this screen
  std::vector<std::string> rw_chat_box_array;
  int rw_current_chat_color = 1;
  size_t rw_chat_box_line_limit = 25;

  // Table entries whose incoming value counts only when the message's own
  // thispl passes the rule.
  std::map<std::string, std::function<bool(double sender)>, std::less<>> lx_sender_rules;
  // The game's check of every received pair (name, value, the message's
  // sender, NaN without one); a pair it refuses is not written. None: all pass.
  std::function<bool(std::string_view name, std::string_view value, double sender)> lx_pair_check;
};

struct KitFields : KitSettings, KitConnectionState, KitRunState {};

}  // namespace boomgrid
