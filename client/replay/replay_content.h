#pragma once
// What a watcher of a recording knows without a web service: the language
// texts the match screen shows and the tuning of the shipped client
// configuration, both read from the game's own assets.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "client/match/match_host.h"

namespace boomgrid::replay {

struct ReplayContent {
  std::map<std::string, std::string, std::less<>> texts;  // English, by key
  MatchTuning tuning;
};

// Reads lang/English.json and content/client_config.json under `assets_dir`.
// A missing or unreadable file is an error (the screen would show keys).
[[nodiscard]] std::optional<std::string> load_replay_content(const std::filesystem::path& assets_dir,
                                                             ReplayContent& into);

}  // namespace boomgrid::replay
