/*
 * Keyboard and joystick input both end up as the same HeldDirections flags. Keys change the
 * caller's flags one at a time and so can combine, while each joystick reading builds a fresh set.
 */
#include "controls.h"

#include <cmath>

namespace boomgrid::rules {

KeyRole key_role(int key_code) {
  switch (key_code) {
    case 87: case 38: return KeyRole::up;
    case 65: case 37: return KeyRole::left;
    case 83: case 40: return KeyRole::down;
    case 68: case 39: return KeyRole::right;
    case 32: return KeyRole::bomb;
    case 16: return KeyRole::trap;
    case 13: return KeyRole::enter;
    default: return KeyRole::none;
  }
}

void apply_direction_key(HeldDirections& held, KeyRole role, bool down) {
  switch (role) {
    case KeyRole::up: held.up = down; break;
    case KeyRole::left: held.left = down; break;
    case KeyRole::down: held.down = down; break;
    case KeyRole::right: held.right = down; break;
    default: break;
  }
}

HeldDirections joystick_directions(double lx, double ly) {
  HeldDirections held;
  // An exact tie falls to the vertical branch. At (-12, 5) only left is set; at (6, -9) both
  // offsets are within the dead zone and nothing is.
  if (std::abs(lx) > std::abs(ly)) {
    held.left = lx < -joystick_dead_zone;
    held.right = lx > joystick_dead_zone;
  } else {
    held.up = ly < -joystick_dead_zone;
    held.down = ly > joystick_dead_zone;
  }
  return held;
}

int joystick_picture(HeldDirections held) {
  // Pairs come before single directions, otherwise up with left would return 2 instead of 3.
  if (held.up && held.left) return 3;
  if (held.left && held.down) return 5;
  if (held.down && held.right) return 7;
  if (held.up && held.right) return 9;
  if (held.up) return 2;
  if (held.left) return 4;
  if (held.down) return 6;
  if (held.right) return 8;
  return 1;
}

}  // namespace boomgrid::rules
