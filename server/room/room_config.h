#pragma once
// Reads the room server's settings: a key=value file ("#" starts a comment
// line) and environment variables. Every key has one environment variable:
// hash_salt is BOOMGRID_HASH_SALT (the client reads the same one), every other
// key is BOOMGRID_ROOM_ followed by the key in capitals.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/room/room_settings.h"

namespace boomgrid::room {

struct [[nodiscard]] ConfigStatus {
  std::string error;  // empty when everything applied
  explicit operator bool() const { return error.empty(); }
};

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

[[nodiscard]] std::vector<std::string> config_keys();
[[nodiscard]] std::string environment_name(std::string_view key);

ConfigStatus set_config_value(ServerConfig& config, std::string_view key, std::string_view value);
ConfigStatus apply_config_text(ServerConfig& config, std::string_view text);
ConfigStatus apply_environment(ServerConfig& config, const EnvironmentLookup& lookup);

}  // namespace boomgrid::room
