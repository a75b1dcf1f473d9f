#pragma once
// Reads the room-server list file: a root element holding one element per
// room server (attributes host and port), each optionally holding static
// rooms (attributes roomname, mapname, mapid, roomid). Element names are not
// looked at and white space between elements is ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/lobbex/room_list_fields.h"

namespace boomgrid {

// The servers in file order, or nullopt (with the reason) when the text is
// not XML or has no root element.
struct ServerListRead {
  std::optional<std::vector<RoomServerEntry>> servers;
  std::string error;
};
[[nodiscard]] ServerListRead read_server_list_file(std::string_view text);

// True when no server holds a static room: rooms are then made by players and
// listed by the servers.
[[nodiscard]] bool server_list_is_dynamic(const std::vector<RoomServerEntry>& servers);

}  // namespace boomgrid
