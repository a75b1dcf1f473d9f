/*
 * Advances each figure by one frame and picks the own player's next tile. All state lives in the
 * caller's PlayerMotion: choose_own_target rewrites target and waypoint, and move_player then
 * brings the position after them. For other players' figures the waypoint is walked first, so they
 * turn corners where their owner did instead of cutting across.
 */
#include "movement.h"

#include <algorithm>
#include <cmath>

#include "client/match/rules/walking_test.h"

namespace boomgrid::rules {
namespace {

constexpr double snap_distance = 1;

// Halving slows the last stretch: at speed 6 a gap of 20 shrinks to 14, 8, 4, 2, 1. The speed must
// not be negative, or the clamp bounds would cross.
double half_step(double from, double to, double speed) { return std::clamp((to - from) / 2, -speed, speed); }

// Later tests overwrite earlier ones, so a vertical difference wins over a horizontal one.
Facing facing_towards(Point position, Point target) {
  Facing side = Facing::down;
  if (position.x > target.x) side = Facing::left;
  if (position.x < target.x) side = Facing::right;
  if (position.y > target.y) side = Facing::up;
  if (position.y < target.y) side = Facing::down;
  return side;
}

}  // namespace

PlayerMotion standing_at(Point at) { return PlayerMotion{.position = at, .target = at}; }

MoveStep move_player(PlayerMotion& motion, double speed, bool is_own) {
  Point heading = motion.target;
  double step_speed = speed;
  if (!is_own) {
    const Tile here = tile_of(motion.position.x, motion.position.y);
    if (here == tile_of(motion.waypoint.x, motion.waypoint.y) || here == tile_of(motion.target.x, motion.target.y))
      motion.clear_waypoint();
    if (motion.has_waypoint()) {
      heading = motion.waypoint;
      step_speed = speed * waypoint_catch_up_factor;
    } else {
      step_speed = speed * catch_up_factor;
    }
  }
  motion.position.x += half_step(motion.position.x, heading.x, step_speed);
  motion.position.y += half_step(motion.position.y, heading.y, step_speed);
  // Snapping assigns the exact target, which the equality test for arrival below relies on;
  // halving alone would leave a remainder for many frames.
  if (std::abs(motion.position.x - motion.target.x) < snap_distance) motion.position.x = motion.target.x;
  if (std::abs(motion.position.y - motion.target.y) < snap_distance) motion.position.y = motion.target.y;
  if (motion.position == motion.target) return {};
  return {.moved = true, .facing = facing_towards(motion.position, motion.target)};
}

std::optional<Direction> held_direction(HeldDirections held) {
  if (held.up) return Direction::up;
  if (held.left) return Direction::left;
  if (held.down) return Direction::down;
  if (held.right) return Direction::right;
  return std::nullopt;
}

Point neighbour_target(Point position, Direction direction) {
  Tile t = tile_of(position.x, position.y);
  switch (direction) {
    case Direction::up: --t.y; break;
    case Direction::left: --t.x; break;
    case Direction::down: ++t.y; break;
    case Direction::right: ++t.x; break;
  }
  return centre_of(t);
}

// The comparison is strict: at speed 6, a gap of 5 counts as arrived and a gap of 6 does not.
bool check_my_tile_arrival(const PlayerMotion& motion, double my_speed) {
  return std::hypot(motion.target.x - motion.position.x, motion.target.y - motion.position.y) < my_speed;
}

bool may_choose_target(const PlayerMotion& motion, double my_speed) {
  if (check_my_tile_arrival(motion, my_speed)) return true;
  const Tile here = tile_of(motion.position.x, motion.position.y);
  const Tile there = tile_of(motion.target.x, motion.target.y);
  return here.x != there.x || here.y != there.y;
}

OwnTargetChoice choose_own_target(PlayerMotion& motion, HeldDirections held, const BlockGrid& shown,
                                  std::span<const Bomb> bombs) {
  OwnTargetChoice choice;
  const Point remembered = motion.target;
  // Counted from the position, not the old target, so holding a key within one tile yields the
  // same target again and reports no change.
  if (const std::optional<Direction> direction = held_direction(held)) motion.target = neighbour_target(motion.position, *direction);
  if (motion.target != remembered) {
    motion.waypoint = remembered;
    choice.target_changed = true;
  }
  // Runs even with no key held, so an unchanged target can also come back blocked.
  WalkTest test = check_collision_calculation(motion.target, shown, bombs, motion.position);
  choice.triggered_traps = std::move(test.triggered_traps);
  if (test.blocked) {
    motion.target = remembered;
    choice.blocked = true;
    choice.target_changed = false;
  }
  return choice;
}

}  // namespace boomgrid::rules
