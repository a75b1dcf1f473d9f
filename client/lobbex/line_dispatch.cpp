// Incoming lines: framing of the byte stream, the hash envelope test and
// removal, and the dispatcher that turns each line into an action.
#include "client/lobbex/kit_text.h"
#include "client/shell/game_root.h"
#include "common/hash_envelope.h"
#include "common/room_protocol.h"

namespace boomgrid {
namespace {

using room_protocol::Line;

constexpr std::string_view hash_problem_text =
    "Something is not right. The error code is #121. This is logged, you don't need to report it.";

}  // namespace

void GameRoot::dataincome(std::string_view bytes) {
  std::vector<std::string> lines;
  const LineFramer::Result framed =
      kit.lx_line_framer.feed(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
  if (framed == LineFramer::Result::too_long) trace("Kit: dropped an overlong line from the server");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lx_socket_is_open()) {
      trace("Kit: connection closed; dropped " + std::to_string(lines.size() - i) + " line(s) of this arrival");
      return;
    }
    if (!lines[i].empty()) convert_socket_message(lines[i]);
  }
}

std::string GameRoot::lobbex_generate_md5_hash(std::string_view text) const {
  return envelope_digest(kit.lx_enc_salt, text);
}

std::string GameRoot::lobbex_return_hashed_transferdata(std::string_view text) const {
  std::string line = kit.lx_encryption_flag ? seal_envelope(kit.lx_enc_salt, text) : std::string(text);
  line.push_back('\n');
  return line;
}

bool GameRoot::lobbex_check_for_hash(std::string_view line) {
  // Lines the server sends bare even once the envelope is on pass untested.
  if (kit.lx_enc_salt.empty() || room_protocol::read_bare(line)) return true;
  if (!looks_enveloped(line)) return !kit.lx_encryption_flag;
  kit.lx_encryption_flag = true;
  const std::string_view payload = line.substr(0, line.size() - envelope_suffix_length);
  const std::string_view received = line.substr(line.size() - envelope_suffix_length + 1);
  const std::string computed = lobbex_generate_md5_hash(payload);
  if (computed == received) return true;
  lobbex_ether_pop(hash_problem_text, "hash problem: " + computed + "  :  " + std::string(received));
  return false;
}

std::string GameRoot::lobbex_remove_hash(std::string_view line) const {
  if (kit.lx_encryption_flag && looks_enveloped(line)) line.remove_suffix(envelope_suffix_length);
  return std::string(line);
}

std::string GameRoot::decode_server_arguments(std::string_view line, int n) {
  return std::string(room_protocol::field(line, n));
}

void GameRoot::convert_socket_message(std::string_view raw) {
  if (!lobbex_check_for_hash(raw)) return;
  const std::string line = lobbex_remove_hash(raw);
  const std::optional<Line> reply = room_protocol::game_reply_of(line);
  if (!reply) return lobbex_getVar(line);
  switch (*reply) {
    case Line::ready:
      return lobbex_answer_ready_prompt();
    case Line::room_list:
      return lx_reply_room_list(line);
    case Line::room_situation:
      return lx_reply_room_situation(line);
    case Line::entered:
      return lx_reply_room_entered(line);
    case Line::error:
      return lx_reply_server_error(line);
    case Line::player_left:
      return lx_reply_player_left(line);
    case Line::player_entered:
      return lx_reply_player_entered(line);
    default:
      return lobbex_getVar(line);
  }
}

// "RI D2 ..." is this server's dynamic room list; "RI <n> <limit> <counts>"
// the player counts of its static rooms.
void GameRoot::lx_reply_room_list(std::string_view line) {
  if (room_protocol::is_dynamic_room_list(line)) {
    lobbex_d2_room_list_reply(line);
  } else {
    write_room_info(line);
  }
  lobbex_hide_room_list_loading();
}

void GameRoot::lx_reply_room_situation(std::string_view line) {
  const double players = kit_number(decode_server_arguments(line, 2));
  if (!(players >= kit.lx_selected_room_player_limit)) return;
  lobbex_error_popup("This room is full. Please try another room, or create a new room.");
  lobbex_show_room_box();
  lx_socket_close_and_delete();
}

void GameRoot::lx_reply_room_entered(std::string_view line) {
  kit.plid = kit_int(room_protocol::entered_player(line));
  trace("Kit: entered the room as player " + std::to_string(kit.plid));
  if (kit.reconnecting_room_flag) {
    lobbex_ingame_process_new_chat("Reconnection Successful.", 5, "", -1);
    kit.reconnecting_room_flag = false;
    return;
  }
  lobbex_remove_room_list();
  for (Screen screen : {Screen::lobby_setup, Screen::lobby_pass_2, Screen::lobby_pass_3, Screen::room_list,
                        Screen::room_wait, Screen::lobby_step_6, Screen::match, Screen::lobby_guard_8}) {
    if (lobby_screen_number(screen) == kit.lobbex_start_frame) {
      go_to(screen, false);
      return;
    }
  }
}

void GameRoot::lx_reply_server_error(std::string_view line) {
  const std::string text(room_protocol::error_text(line));
  lobbex_error_popup(text);
  if (text == room_protocol::errors::no_such_room) {
    lx_socket_q_close_and_delete();
    lobbex_refresh_list_execute();
  } else if (text == room_protocol::errors::too_many_rooms) {
    kit.lx_create_room_lock = false;
    lx_socket_q_close_and_delete();
    lobbex_refresh_list_execute();
  } else if (text == room_protocol::errors::room_full) {
    lobbex_room_full_callback();
    lx_socket_q_close_and_delete();
  }
}

void GameRoot::lx_reply_player_left(std::string_view line) {
  lobbex_player_logout_handler(kit_int(room_protocol::left_player(line)));
}

void GameRoot::lx_reply_player_entered(std::string_view line) {
  const room_protocol::PlayerEntered entered = room_protocol::entered_details(line);
  lobbex_player_login_handler(kit_int(entered.player), entered.user_name, kit_number(entered.user_id));
}

}  // namespace boomgrid
