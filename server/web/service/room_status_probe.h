#pragma once
// Asks room servers how many players and rooms they hold, over their line
// protocol: after the server's "R?" prompt the service sends "ST", reads
// "ST <players> <rooms>" and leaves with "Q". Everything about that exchange lives in this file
// and its .cpp, so it can follow the room server's protocol in one place.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/web/service/web_settings.h"

namespace boomgrid::web {

struct RoomCounts {
  std::int64_t players = 0;
  std::int64_t rooms = 0;
  [[nodiscard]] bool operator==(const RoomCounts&) const = default;
};

inline constexpr std::string_view room_prompt_line = "R?";
inline constexpr std::string_view room_status_request = "ST\n";
inline constexpr std::string_view room_leave_request = "Q\n";

// The counts of a reply line (without its line feed), or nullopt for any other line.
[[nodiscard]] std::optional<RoomCounts> parse_room_status_reply(std::string_view line);

// Asks every server at once and sums the answers; a server that does not
// answer within `timeout` adds nothing.
[[nodiscard]] RoomCounts probe_room_servers(const std::vector<RoomServerAddress>& servers,
                                            std::chrono::milliseconds timeout);

}  // namespace boomgrid::web
