/*
 * Runs the repeating heartbeat timer; a restart cancels the old one and counts as a send, so the
 * first heartbeat needs a full interval of silence.
 */
#include "client/lobbex/room_heartbeat.h"

#include "client/lobbex/kit.h"

namespace boomgrid {

void Kit::lx_start_room_heartbeat() {
  lx_stop_room_heartbeat();
  lx_last_room_send_ms = platform_.clock.now_ms();
  lx_heartbeat_timer.start(platform_.loop, lx_heartbeat_interval_ms, true, guarded_callback([this] {
    if (platform_.clock.now_ms() - lx_last_room_send_ms >= lx_heartbeat_interval_ms) lobbex_send_heartbeat();
  }));
}

void Kit::lx_stop_room_heartbeat() {
  lx_heartbeat_timer.cancel();
}

}  // namespace boomgrid
