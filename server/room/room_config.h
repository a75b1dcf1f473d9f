#pragma once
// The room server's settings through the common settings reader: a settings
// file and environment variables. hash_salt is BOOMGRID_HASH_SALT (the client
// reads the same one); every other key is BOOMGRID_ROOM_ followed by the key
// in capitals.
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_reader.h"
#include "server/room/room_settings.h"

namespace boomgrid::room {

struct [[nodiscard]] ConfigStatus {
  std::string error;  // empty when everything applied
  explicit operator bool() const { return error.empty(); }
};

// Every setting of `config`, in the order of the documentation.
[[nodiscard]] SettingsReader room_settings_reader(ServerConfig& config);

[[nodiscard]] std::vector<std::string> config_keys();
[[nodiscard]] std::string environment_name(std::string_view key);

ConfigStatus set_config_value(ServerConfig& config, std::string_view key, std::string_view value);
ConfigStatus apply_config_text(ServerConfig& config, std::string_view text);
ConfigStatus apply_config_file(ServerConfig& config, const std::string& path);
ConfigStatus apply_environment(ServerConfig& config, const EnvironmentLookup& lookup);
// The settings that only make sense together.
ConfigStatus check_config(const ServerConfig& config);

}  // namespace boomgrid::room
