#pragma once
// Settings of one game client that are not the player's choices: addresses
// of the services it talks to and the seed of its random source. Values are
// development defaults; main.cpp replaces them from the command line, and the
// embedded default supplies its own web root.
#include <cstdint>
#include <string>

#include "common/dev_defaults.h"
#include "common/request_signature.h"

namespace boomgrid {

struct GameSettings {
  // The game's web host root, ending in a slash: the web API, the language
  // service, the room-server list and the images are all below it.
  std::string web_root = "http://127.0.0.1:8080/";
  // The geo-IP service; empty means web_root + "geoip.php".
  std::string geoip_address;
  std::string url_android_play_market = "https://play.google.com/store/apps/details?id=org.boomgrid.game";
  std::string url_apple_itunes = "https://apps.apple.com/app/boomgrid/id0000000000";
  std::string more_games_url = "https://boomgrid.org/games/";
  // The salt of the room servers' message hash: 32 letters and digits. It
  // must equal the room servers' (BOOMGRID_HASH_SALT), whose development
  // default this is.
  std::string message_hash_salt{dev_hash_salt};
  // The inputs of the web signing secret, shared with the web service.
  SigningInputs signing_inputs = default_signing_inputs();
  // Seeds the game's random source, so a test or a bot replays exactly.
  uint64_t random_seed = 0x5eed;
};

// A root address always ends in a slash, so "dbfunc2.php" can be appended.
[[nodiscard]] inline std::string with_trailing_slash(std::string root) {
  if (!root.empty() && root.back() != '/') root.push_back('/');
  return root;
}

}  // namespace boomgrid
