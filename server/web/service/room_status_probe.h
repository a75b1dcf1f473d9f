#pragma once
// Asks room servers how many players and rooms they hold, over their line
// protocol: after the server's "R?" prompt the service sends "ST", reads
// "ST <players> <rooms>" and leaves with "Q". The lines are those of
// common/room_protocol.h; this file holds the conversation.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/room_protocol.h"
#include "server/web/service/web_settings.h"

namespace boomgrid::web {

using RoomCounts = room_protocol::StatusCounts;

// The counts of a reply line (without its line feed), or nullopt for any other line.
[[nodiscard]] std::optional<RoomCounts> parse_room_status_reply(std::string_view line);

// Asks every server at once and sums the answers; a server that does not
// answer within `timeout` adds nothing.
[[nodiscard]] RoomCounts probe_room_servers(const std::vector<RoomServerAddress>& servers,
                                            std::chrono::milliseconds timeout);
// Each server's own answer, in the order given; nullopt for one that did not
// answer within `timeout`.
[[nodiscard]] std::vector<std::optional<RoomCounts>> probe_each_room_server(
    const std::vector<RoomServerAddress>& servers, std::chrono::milliseconds timeout);

}  // namespace boomgrid::web
