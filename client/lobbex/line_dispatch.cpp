// Incoming lines: framing of the byte stream, the hash envelope test and
// removal, and the dispatcher that turns each line into an action.
#include "client/lobbex/kit.h"
#include "client/lobbex/kit_text.h"
#include "common/hash_envelope.h"
#include "common/room_protocol.h"

namespace boomgrid {
namespace {

using room_protocol::Line;

constexpr std::string_view hash_problem_text =
    "Something is not right. The error code is #121. This is logged, you don't need to report it.";

}  // namespace

void Kit::dataincome(std::string_view bytes) {
  std::vector<std::string> lines;
  const LineFramer::Result framed =
      lx_line_framer.feed(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
  if (framed == LineFramer::Result::too_long) trace("Kit: dropped an overlong line from the server");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lx_socket_is_open()) {
      trace("Kit: connection closed; dropped " + std::to_string(lines.size() - i) + " line(s) of this arrival");
      return;
    }
    if (!lines[i].empty()) convert_socket_message(lines[i]);
  }
  // After the lines that came before it, which belong to this connection.
  if (framed == LineFramer::Result::too_long) rooms_->lobbex_room_list_io_error("overlong line");
}

std::string Kit::lobbex_generate_md5_hash(std::string_view text) const { return envelope_digest(lx_enc_salt, text); }

std::string Kit::lobbex_return_hashed_transferdata(std::string_view text) const {
  std::string line = lx_encryption_flag ? seal_envelope(lx_enc_salt, text) : std::string(text);
  line.push_back('\n');
  return line;
}

bool Kit::lobbex_check_for_hash(std::string_view line) {
  // Lines the server sends bare even once the envelope is on pass untested.
  if (lx_enc_salt.empty() || room_protocol::read_bare(line)) return true;
  if (!looks_enveloped(line)) return !lx_encryption_flag;
  lx_encryption_flag = true;
  const std::string_view payload = line.substr(0, line.size() - envelope_suffix_length);
  const std::string_view received = line.substr(line.size() - envelope_suffix_length + 1);
  const std::string computed = lobbex_generate_md5_hash(payload);
  if (computed == received) return true;
  game_.lobbex_ether_pop(hash_problem_text, "hash problem: " + computed + "  :  " + std::string(received));
  return false;
}

std::string Kit::lobbex_remove_hash(std::string_view line) const {
  if (lx_encryption_flag && looks_enveloped(line)) line.remove_suffix(envelope_suffix_length);
  return std::string(line);
}

std::string Kit::decode_server_arguments(std::string_view line, int n) {
  return std::string(room_protocol::field(line, n));
}

void Kit::convert_socket_message(std::string_view raw) {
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

void Kit::lobbex_error_popup(std::string_view text) {
  trace("Kit error: " + std::string(text));
  if (rooms_->lobbex_room_list_shown()) {
    rooms_->lobbex_show_room_list_error(text);
    return;
  }
  game_.lobbex_server_error(text);
}

// "RI D2 ..." is this server's dynamic room list; "RI <n> <limit> <counts>"
// the player counts of its static rooms. The indicator goes before the list
// takes the answer: with servers left the list asks the next one at once,
// which shows the indicator again for as long as that one takes.
void Kit::lx_reply_room_list(std::string_view line) {
  rooms_->lobbex_hide_room_list_loading();
  if (room_protocol::is_dynamic_room_list(line)) {
    rooms_->lobbex_d2_room_list_reply(line);
  } else {
    rooms_->write_room_info(line);
  }
}

void Kit::lx_reply_room_situation(std::string_view line) {
  const double players = kit_number(decode_server_arguments(line, 2));
  if (!(players >= lx_selected_room_player_limit)) return;
  if (lx_quick_join_entering) {
    lx_socket_close_and_delete();
    lx_quick_join_again();
    return;
  }
  lobbex_error_popup("This room is full. Please try another room, or create a new room.");
  rooms_->lobbex_show_room_box();
  lx_socket_close_and_delete();
}

void Kit::lx_reply_room_entered(std::string_view line) {
  plid = kit_int(room_protocol::entered_player(line));
  lx_quick_join_entering = false;
  lx_room_seating.entered();
  trace("Kit: entered the room as player " + std::to_string(plid));
  lx_start_room_heartbeat();
  if (reconnecting_room_flag) {
    lobbex_ingame_process_new_chat("Reconnection Successful.", 5, "", -1);
    reconnecting_room_flag = false;
    return;
  }
  rooms_->lobbex_remove_room_list();
  host_.lobbex_show_lobby_screen(lobbex_start_frame);
}

void Kit::lx_reply_server_error(std::string_view line) {
  const std::string text(room_protocol::error_text(line));
  const bool quick_room_lost = lx_quick_join_entering && (text == room_protocol::errors::no_such_room ||
                                                          text == room_protocol::errors::room_full);
  // A quick game's player never saw the room that went, so there is nothing
  // to tell them: the quick join simply looks again.
  if (!quick_room_lost) lobbex_error_popup(text);
  if (text == room_protocol::errors::no_such_room) {
    lx_socket_q_close_and_delete();
    if (quick_room_lost) {
      lx_quick_join_again();
    } else {
      rooms_->lobbex_refresh_list_execute();
    }
  } else if (text == room_protocol::errors::too_many_rooms) {
    lx_create_room_lock = false;
    lx_socket_q_close_and_delete();
    rooms_->lobbex_refresh_list_execute();
  } else if (text == room_protocol::errors::room_full) {
    game_.lobbex_room_full_callback();
    lx_socket_q_close_and_delete();
    if (quick_room_lost) lx_quick_join_again();
  }
}

// The seating order changes first, so that the game's handlers already see
// who the creator is after this line.
void Kit::lx_reply_player_left(std::string_view line) {
  const int player = kit_int(room_protocol::left_player(line));
  if (player != plid) lx_room_seating.player_left(player);
  game_.lobbex_player_logout_handler(player);
}

void Kit::lx_reply_player_entered(std::string_view line) {
  const room_protocol::PlayerEntered entered = room_protocol::entered_details(line);
  const int player = kit_int(entered.player);
  if (player != plid) lx_room_seating.player_entered(player);
  game_.lobbex_player_login_handler(player, entered.user_name, kit_number(entered.user_id));
}

// Players who chose a quick game never see the list, so a room that filled
// or ended between the poll and their entry must not leave them on it: the
// poll runs again in quick-join mode and joins the next free room or, with
// none left, creates one.
void Kit::lx_quick_join_again() {
  lx_quick_join_entering = false;
  trace("Kit: the quick join's room changed before the entry; looking again");
  lobbex_quick_room_join = true;
  rooms_->lobbex_refresh_list_execute();
}

}  // namespace boomgrid
