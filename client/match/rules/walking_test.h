#pragma once
// `check_collision_calculation`: may the own player head for a target point?
#include <span>
#include <string>
#include <vector>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb.h"

namespace boomgrid::rules {

struct WalkTest {
  bool blocked = false;
  // Ids of traps not yet triggered that lie on the target's tile while the own
  // figure stands elsewhere: heading for a trap triggers it (any player's,
  // the own included). The caller queues "&trap<id>triggered=1" and sets the
  // same table entry.
  std::vector<std::string> triggered_traps;
};

// Blocked when the point is outside the arena (x <= 10, y <= 10, x >= 670,
// y >= 355); when it lies on a shown block's tile widened by 15 pixels left
// and right and 10 up and down; or when a bomb (not a trap) lies on its tile
// and the own figure is not on that bomb's tile, so a player may walk off the
// bomb it stands on but not onto another. `shown` holds the codes of the
// block objects that exist: a block that the reappearance guard held back
// can be walked through. Traps already counting down are not triggered again.
[[nodiscard]] WalkTest check_collision_calculation(Point target, const BlockGrid& shown, std::span<const Bomb> bombs,
                                                   Point own_position);

}  // namespace boomgrid::rules
