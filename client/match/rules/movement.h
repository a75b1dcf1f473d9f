#pragma once
// Tile-by-tile movement. A player always walks towards the centre of a tile
// (its target, which is what travels on the wire); other players' figures
// follow their owners' targets by way of the previous target (the waypoint),
// a little faster than their owners walk so that they catch up with an owner
// whose messages come only every few frames.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb.h"

namespace boomgrid::rules {

inline constexpr double no_waypoint = -100;
// Speed factors of another player's figure: towards its target, and towards
// the waypoint it has to pass first.
inline constexpr double catch_up_factor = 1.2;
inline constexpr double waypoint_catch_up_factor = 1.5;

struct PlayerMotion {
  Point position;                             // pl<N>x, pl<N>y
  Point target;                               // pl<N>xtg, pl<N>ytg
  Point waypoint{no_waypoint, no_waypoint};   // pl<N>xtgb, pl<N>ytgb

  [[nodiscard]] bool has_waypoint() const { return waypoint.x != no_waypoint || waypoint.y != no_waypoint; }
  void clear_waypoint() { waypoint = {no_waypoint, no_waypoint}; }
};

// Player at `at`, standing: position and target there, no waypoint.
[[nodiscard]] PlayerMotion standing_at(Point at);

// Facing sub-figures pinner_1..pinner_4; none while the figure rests.
enum class Facing { none = 0, down = 1, right = 2, up = 3, left = 4 };

struct MoveStep {
  bool moved = false;          // the figure is moved to the new position this frame
  Facing facing = Facing::none;  // the facing to show while moved
};

// One frame of a player's walk (steps 3 to 6 of the player step). The own
// player walks at `speed` straight to its target; another player first clears
// a waypoint whose tile it has reached (or when it stands on its target's
// tile), then walks to the waypoint at speed x 1.5 if one remains, else to
// the target at speed x 1.2. Each axis moves half the remaining distance,
// at most the speed; within a pixel of the target (not the waypoint) it snaps
// there. Facing is decided against the target, vertical over horizontal; in
// the frame the target is reached the figure is not moved.
MoveStep move_player(PlayerMotion& motion, double speed, bool is_own);

enum class Direction { up, left, down, right };

struct HeldDirections {
  bool up = false;     // w_pressed
  bool left = false;   // a_pressed
  bool down = false;   // s_pressed
  bool right = false;  // d_pressed
  [[nodiscard]] bool operator==(const HeldDirections&) const = default;
};

// The first held direction in the order up, left, down, right.
[[nodiscard]] std::optional<Direction> held_direction(HeldDirections held);

// Centre of the neighbouring tile of the tile of `position` in `direction`;
// the other coordinate is the centre of the own tile, which straightens the
// player onto the tile line. Off the arena for edge tiles (x -20 from
// column 0), which the walking test refuses.
[[nodiscard]] Point neighbour_target(Point position, Direction direction);

// `check_my_tile_arrival`: within `my_speed` pixels (straight line) of the target.
[[nodiscard]] bool check_my_tile_arrival(const PlayerMotion& motion, double my_speed);

// Whether the own controls take input this frame, apart from the screen's own
// conditions (sync error, spectator, dead, loading popups): the player has
// arrived, or still stands on another tile than its target's, so it may turn
// back or change direction before it leaves the tile.
[[nodiscard]] bool may_choose_target(const PlayerMotion& motion, double my_speed);

struct OwnTargetChoice {
  bool target_changed = false;  // a new target was taken (its waypoint is the old target)
  bool blocked = false;         // the walking test refused the target; the old one stays
  std::vector<std::string> triggered_traps;  // see WalkTest
};

// Steps 1 to 4 of the own controls: a new target from the held direction, the
// old target as the waypoint when it changed, and the walking test on the
// target, new or unchanged; a blocked target is replaced by the old one while
// the waypoint stays as set. The caller has checked may_choose_target.
[[nodiscard]] OwnTargetChoice choose_own_target(PlayerMotion& motion, HeldDirections held, const BlockGrid& shown,
                                                std::span<const Bomb> bombs);

}  // namespace boomgrid::rules
