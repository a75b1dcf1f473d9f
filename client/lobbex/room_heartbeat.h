#pragma once
// Keeping a room's connection alive while its player only waits. The room
// server drops a connection that sent nothing for 60 s, and a player alone
// in a room may send nothing for much longer. From the room entry until the
// connection is closed on purpose, the kit sends its heartbeat whenever no
// room-wide message went out for a few seconds; a screen that sends its own
// variables often never lets a heartbeat through. The heartbeat is a
// room-wide send, so a room server that went away shows up as the usual
// lost-connection lines within seconds.
#include <cstdint>

namespace boomgrid {

inline constexpr int64_t lx_heartbeat_interval_ms = 5000;

}  // namespace boomgrid
