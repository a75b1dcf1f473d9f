#pragma once
// boomgrid-roomd --record DIR: each room's relayed lines with the server's
// clock, one file per room, written as the core reports them. A file holds
// at most `max_bytes`; past that the room's recording stops with a line
// saying so, so one long room cannot fill the disk. The lines come without
// the envelope's digest, and whispers (pings, kicks) are not recorded, so a
// recording holds neither the salt nor anything that proves it.
//
// File: "<UTC start>-room<id>-<room name>.rec", the name cut to letters,
// digits, '-' and '_' (never a path), created afresh, never overwritten. Lines:
//   # boomgrid room recording 1
//   <ms> J <slot>         a player took the slot
//   <ms> P <slot>         the slot's player left
//   <ms> <variables>      a room-wide line as relayed
// (`boomgrid --replay FILE` plays one back.)
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "server/room/room_core.h"
#include "server/room/room_recording.h"

namespace boomgrid::room {

class RoomRecorder final : public RoomRecording {
 public:
  RoomRecorder(std::filesystem::path dir, std::size_t max_bytes, LogSink log);
  ~RoomRecorder();
  RoomRecorder(const RoomRecorder&) = delete;
  RoomRecorder& operator=(const RoomRecorder&) = delete;

  void room_line(RoomId room, std::string_view arguments, Millis now, std::string_view line) override;
  void room_ended(RoomId room) override;

  // The file name part made of a room's name: safe on any file system.
  [[nodiscard]] static std::string safe_file_name(std::string_view room_name);

 private:
  struct File {
    std::FILE* file = nullptr;  // null once the room could not be opened or was cut off
    std::size_t bytes = 0;
  };
  File open_for(RoomId room, std::string_view arguments);

  std::filesystem::path dir_;
  std::size_t max_bytes_;
  LogSink log_;
  std::unordered_map<RoomId, File> files_;
};

}  // namespace boomgrid::room
