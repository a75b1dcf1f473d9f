/*
 * Splits a text into host and numeric port, yielding nothing if either part is malformed.
 */
#include "server/room/listen_address.h"

#include <charconv>

namespace boomgrid::room {

std::optional<ListenAddress> parse_listen_address(std::string_view text) {
  // The last colon, so those inside a bracketed IPv6 host stay with it: "[::1]:80" gives "::1" and
  // 80.
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  std::string_view port_text = text.substr(colon + 1);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  }
  unsigned port = 0;
  auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  // from_chars stops at the first non-digit, so "80x" is caught by the end check; port 0 passes.
  if (port_text.empty() || ec != std::errc{} || end != port_text.data() + port_text.size() || port > 65535) {
    return std::nullopt;
  }
  return ListenAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

}  // namespace boomgrid::room
