#pragma once
// What the core tells a recording of its rooms: each room's relayed
// room-wide lines (the envelope's digest already taken off), its players'
// arrivals and departures by slot, and its end, each with the server's
// clock (the same milliseconds the players receive as tms). The core stays
// free of I/O; the program's RoomRecorder writes the files.
#include <string_view>

#include "server/room/line_service.h"
#include "server/room/request_parsing.h"

namespace boomgrid::room {

class RoomRecording {
 public:
  // `arguments` are the room's creation arguments, still encoded.
  virtual void room_line(RoomId room, std::string_view arguments, Millis now, std::string_view line) = 0;
  virtual void room_ended(RoomId room) = 0;

 protected:
  ~RoomRecording() = default;
};

}  // namespace boomgrid::room
