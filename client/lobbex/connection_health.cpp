// Connection health: every room-wide variable send counts as a success or a
// failure. Sends on a closed connection are noticed at once and, after
// lx_reconnection_timeout failures in a row, the kit either reconnects or
// gives up and stops the match. Whispers and request lines do not count.
#include "client/lobbex/kit.h"

namespace boomgrid {
namespace {

constexpr std::string_view connection_error_text = "Connection error. Attempting to reconnect.";
constexpr std::string_view connection_lost_text = "Connection lost. Please refresh the game to play.";
constexpr int system_chat_kind = 4;

}  // namespace

void Kit::lx_connection_health_step(bool was_open, bool written) {
  if (was_open) {
    lx_reconnection_timeout_counter = written ? 0 : lx_reconnection_timeout_counter + 1;
  } else {
    ++lx_reconnection_timeout_counter;
    if (lx_reconnection_timeout_counter == 1)
      lobbex_ingame_process_new_chat(connection_error_text, system_chat_kind, "", -1);
  }
  if (lx_reconnection_timeout_counter < lx_reconnection_timeout) return;
  lx_reconnection_timeout_counter = 0;

  if (!lx_reconnection_enabled) {
    lobbex_ingame_process_new_chat(connection_lost_text, system_chat_kind, "", -1);
    lx_socket_close();
    game_.lobbex_connection_given_up();
    return;
  }
  game_.lobbex_logout_everyone();
  const bool dynamic = lx_server_type == ServerKind::dynamic_rooms;
  lx_socket_close();
  collecting_room_data_flag = false;
  reconnecting_room_flag = lx_reconnect_to_same_slot_flag;
  lobbex_ingame_process_new_chat("Connecting.", system_chat_kind, "", -1);
  const std::string host = lx_current_host;
  const std::string port = lx_current_port;
  if (dynamic) {
    lx_socket_connect_dynamic(host, port, lx_current_room);
  } else {
    lx_socket_connect(host, port);
  }
}

}  // namespace boomgrid
