#pragma once
// Keyboard and on-screen joystick as held directions and buttons.
#include "client/match/rules/movement.h"

namespace boomgrid::rules {

enum class KeyRole { none, up, left, down, right, bomb, trap, enter };

// Key codes: W 87 / Up 38, A 65 / Left 37, S 83 / Down 40, D 68 / Right 39,
// Space 32 (bomb), Shift 16 (trap), Enter 13.
[[nodiscard]] KeyRole key_role(int key_code);

// Sets or clears the flag of a direction role; other roles leave `held` as it is.
void apply_direction_key(HeldDirections& held, KeyRole role, bool down);

// Dead zone of the joystick around its centre, in pixels.
inline constexpr double joystick_dead_zone = 10;

// A joystick touch at (lx, ly) from the joystick's centre: one direction at
// a time, horizontal only when |lx| > |ly| (so (15, -15) is up), none within
// the dead zone (so (8, 3) is nothing).
[[nodiscard]] HeldDirections joystick_directions(double lx, double ly);

// Joystick picture for the held flags: none 1, up 2, up-left 3, left 4,
// left-down 5, down 6, down-right 7, right 8, up-right 9. Combinations the
// joystick cannot make (keys held together) show the first matching picture.
[[nodiscard]] int joystick_picture(HeldDirections held);

}  // namespace boomgrid::rules
