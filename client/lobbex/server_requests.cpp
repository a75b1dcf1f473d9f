// What the client sends each time the server asks "R?": exactly one request,
// chosen by the flags the room list, room creation and reconnection set.
// Request lines never carry the envelope.
#include "client/lobbex/kit_text.h"
#include "client/shell/game_root.h"
#include "common/room_protocol.h"

namespace boomgrid {
namespace {

using room_protocol::Line;
using room_protocol::line_of;

}  // namespace

void GameRoot::lobbex_answer_ready_prompt() {
  bool send_version = false;
  if (!kit.collecting_room_data_flag && !kit.asking_room_situation_flag && !kit.lx_client_version_toggle) {
    kit.lx_client_version_toggle = true;
    send_version = kit.lx_client_version != 0;
  }
  if (send_version) return lobbex_send_client_version();
  if (kit.asking_room_situation_flag) {
    kit.asking_room_situation_flag = false;
    return check_room();
  }
  if (kit.collecting_room_data_flag) return request_roomdata();
  if (kit.creating_room_flag) {
    create_room();
    kit.creating_room_flag = false;
    return;
  }
  if (!kit.reconnecting_room_flag) return enter_room();
  reconnect_room();
}

void GameRoot::lobbex_send_client_version() {
  (void)lx_write_line(line_of(Line::version, {printable(kit.lx_client_version)}) + "\n");
}

void GameRoot::request_roomdata() {
  kit.temp_socket_ping_holder = platform_.clock.now_ms();
  kit.collecting_room_data_flag = false;
  (void)lx_write_line(line_of(Line::room_list_request, {}) + "\n");
}

void GameRoot::check_room() {
  (void)lx_write_line(line_of(Line::room_check, {kit_text(kit.lx_selected_room_item)}) + "\n");
}

void GameRoot::enter_room() {
  if (kit.lx_server_type != "dynamic") kit.lx_current_room = kit.lx_selected_room_item;
  (void)lx_write_line(line_of(Line::room_entry, {kit_text(kit.lx_current_room), printable(account.user_id),
                                                 kit_one_line(account.my_user_name)}) +
                      "\n");
}

void GameRoot::reconnect_room() {
  lobbex_ingame_process_new_chat("Connection is lost. Attempting to reconnect.", 4, "", -1);
  (void)lx_write_line(line_of(Line::reentry, {kit_text(kit.lx_current_room), kit_text(kit.plid),
                                              printable(account.user_id), kit_one_line(account.my_user_name)}) +
                      "\n");
}

}  // namespace boomgrid
