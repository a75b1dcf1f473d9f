// What the client sends each time the server asks "R?": exactly one request,
// chosen by the flags the room list, room creation and reconnection set.
// Request lines never carry the envelope.
#include "client/lobbex/kit.h"
#include "client/lobbex/kit_text.h"
#include "client/platform/printable.h"
#include "common/room_protocol.h"

namespace boomgrid {
namespace {

using room_protocol::Line;
using room_protocol::line_of;

}  // namespace

// The order of the tests is the priority. The version is due on a connection's first prompt that
// belongs to neither a poll nor a room check, and lx_socket_connect makes it due again. With
// version 7, a plain entry takes two prompts: version, then entry. With 0 the toggle is set too,
// but the first prompt already gets the entry.
void Kit::lobbex_answer_ready_prompt() {
  bool send_version = false;
  if (!collecting_room_data_flag && !asking_room_situation_flag && !lx_client_version_toggle) {
    lx_client_version_toggle = true;
    send_version = lx_client_version != 0;
  }
  if (send_version) return lobbex_send_client_version();
  if (asking_room_situation_flag) {
    asking_room_situation_flag = false;
    return check_room();
  }
  if (collecting_room_data_flag) return request_roomdata();
  if (creating_room_flag) {
    rooms_->create_room();
    creating_room_flag = false;
    return;
  }
  // Nothing here clears the reconnecting flag: while it is set, each prompt that gets this far is
  // answered with a re-entry.
  if (!reconnecting_room_flag) return enter_room();
  reconnect_room();
}

void Kit::lobbex_send_client_version() {
  (void)lx_write_line(line_of(Line::version, {printable(lx_client_version)}) + "\n");
}

void Kit::request_roomdata() {
  // The ping runs from here, so connecting time is left out.
  temp_socket_ping_holder = platform_.clock.now_ms();
  // Tells lobbex_dynamic2_server_timeout that the prompt came.
  collecting_room_data_flag = false;
  (void)lx_write_line(line_of(Line::room_list_request, {}) + "\n");
}

void Kit::check_room() { (void)lx_write_line(line_of(Line::room_check, {kit_text(lx_selected_room_item)}) + "\n"); }

void Kit::enter_room() {
  // For dynamic rooms lx_socket_connect_dynamic has already set the room.
  if (lx_server_type != ServerKind::dynamic_rooms) lx_current_room = lx_selected_room_item;
  (void)lx_write_line(line_of(Line::room_entry, {kit_text(lx_current_room), printable(host_.lobbex_user_id()),
                                                 kit_one_line(host_.lobbex_user_name())}) +
                      "\n");
}

void Kit::reconnect_room() {
  lobbex_ingame_process_new_chat("Connection is lost. Attempting to reconnect.", 4, "", -1);
  (void)lx_write_line(
      line_of(Line::reentry, {kit_text(lx_current_room), kit_text(plid), printable(host_.lobbex_user_id()),
                              kit_one_line(host_.lobbex_user_name())}) +
      "\n");
}

}  // namespace boomgrid
