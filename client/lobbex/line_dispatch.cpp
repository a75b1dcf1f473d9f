// Incoming lines: framing of the byte stream, the hash envelope test and
// removal, and the dispatcher that turns each line into an action.
#include "client/lobbex/kit_text.h"
#include "client/shell/game_root.h"
#include "common/hash_envelope.h"

namespace boomgrid {
namespace {

constexpr std::string_view hash_problem_text =
    "Something is not right. The error code is #121. This is logged, you don't need to report it.";

// Lines the server may send bare even once the envelope is on.
bool exempt_from_envelope(std::string_view line) {
  return starts_with(line, "RI") || starts_with(line, "ER") || starts_with(line, "R?");
}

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
  if (kit.lx_enc_salt.empty() || exempt_from_envelope(line)) return true;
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
  size_t start = 0;
  for (int blank = 0; blank < n; ++blank) {
    const size_t found = line.find(' ', start);
    if (found == std::string_view::npos) return {};
    start = found + 1;
  }
  const size_t end = line.find_first_of(" \n", start);
  return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

void GameRoot::convert_socket_message(std::string_view raw) {
  if (!lobbex_check_for_hash(raw)) return;
  const std::string line = lobbex_remove_hash(raw);
  if (starts_with(line, "R?")) return lobbex_answer_ready_prompt();
  if (starts_with(line, "RI")) return lx_reply_room_list(line);
  if (starts_with(line, "RR")) return lx_reply_room_situation(line);
  if (starts_with(line, "OK")) return lx_reply_room_entered(line);
  if (starts_with(line, "ER")) return lx_reply_server_error(line);
  if (starts_with(line, "P ")) return lx_reply_player_left(line);
  if (starts_with(line, "J ")) return lx_reply_player_entered(line);
  lobbex_getVar(line);
}

// "RI D2 ..." is this server's dynamic room list; "RI <n> <limit> <counts>"
// the player counts of its static rooms.
void GameRoot::lx_reply_room_list(std::string_view line) {
  if (starts_with(line, "RI D2")) {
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
  kit.plid = kit_int(line.substr(std::min<size_t>(3, line.size()), 2));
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
  const std::string text(line.substr(2));
  lobbex_error_popup(text);
  if (text == " No such room") {
    lx_socket_q_close_and_delete();
    lobbex_refresh_list_execute();
  } else if (text == " Too many rooms. Please join an existing room.") {
    kit.lx_create_room_lock = false;
    lx_socket_q_close_and_delete();
    lobbex_refresh_list_execute();
  } else if (text == " Room full") {
    lobbex_room_full_callback();
    lx_socket_q_close_and_delete();
  }
}

void GameRoot::lx_reply_player_left(std::string_view line) {
  const std::string_view rest = line.substr(2);
  lobbex_player_logout_handler(kit_int(rest.substr(0, rest.find(' '))));
}

// "J <plid> <user id> <user name>", the name being the rest of the line.
void GameRoot::lx_reply_player_entered(std::string_view line) {
  const std::string_view rest = line.substr(2);
  const size_t first = rest.find(' ');
  const std::string_view player = rest.substr(0, first);
  std::string_view user_id;
  std::string_view user_name;
  if (first != std::string_view::npos) {
    const std::string_view after = rest.substr(first + 1);
    const size_t second = after.find(' ');
    user_id = after.substr(0, second);
    if (second != std::string_view::npos) user_name = after.substr(second + 1);
  }
  lobbex_player_login_handler(kit_int(player), user_name, kit_number(user_id));
}

}  // namespace boomgrid
