#pragma once
// One entry of the player's power-up inventory, as the web service sent it.
#include <string>

namespace boomgrid {

struct OwnedPowerup {
  std::string key;           // "powerup_" + the service name: text key, effect key, icon key
  double duration = 0;       // matches left; 0 is listed and gives no effect
  std::string service_name;  // "shield", "bomb_up", ...
  bool operator==(const OwnedPowerup&) const = default;
};

}  // namespace boomgrid
