#pragma once
// "HOST:PORT" as given to --listen; an IPv6 host is written in brackets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid::room {

struct ListenAddress {
  std::string host;
  std::uint16_t port = 0;
};

[[nodiscard]] std::optional<ListenAddress> parse_listen_address(std::string_view text);

}  // namespace boomgrid::room
