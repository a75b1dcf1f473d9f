#pragma once
// What the loopback tests of boomgrid-roomd share: the salt they configure,
// a room's creation arguments, and the readers of the lines that come back.
#include <optional>
#include <string>
#include <string_view>

#include "common/hash_envelope.h"

namespace boomgrid::room::testing {

inline const std::string salt = "Integr4tionSaltIntegr4tionSalt42";
inline const std::string arguments =
    "d2mapid=2&d2mapname=Map_2&d2playerlimit=4&d2roomname=Red%Fox&d2gametype=2&d2gametype_name=Advanced%(+10)";

// The payload of a sealed line; unsealed lines are marked.
inline std::string opened(const std::optional<std::string>& line) {
  if (!line) return "<nothing>";
  std::optional<std::string_view> payload = open_envelope(salt, *line);
  return payload ? std::string(*payload) : "<unsealed> " + *line;
}

inline std::string bare(const std::optional<std::string>& line) { return line ? *line : "<nothing>"; }

}  // namespace boomgrid::room::testing
