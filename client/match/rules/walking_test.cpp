/*
 * Decides whether a point can be headed for and which traps that would set off. The arena's edge
 * and the widened blocks are tested first and end the check at once, so a point refused there
 * reports no traps; only then are the bombs on its tile gone through. Nothing is changed here:
 * acting on the answer is left to the caller.
 */
#include "walking_test.h"

namespace boomgrid::rules {
namespace {

constexpr double edge_margin = 10;
constexpr double bottom_margin = 5;
constexpr double block_widen_x = 15;
constexpr double block_widen_y = 10;

bool outside_arena(Point p) {
  return p.x <= edge_margin || p.y <= edge_margin || p.x >= arena_width - edge_margin ||
         p.y >= arena_height - bottom_margin;
}

// The widening is less than a tile, so only the 3 x 3 cells around the
// point's tile can hold it.
bool on_shown_block(Point p, const BlockGrid& shown) {
  const Tile centre = tile_of(p.x, p.y);
  for (int row = centre.y - 1; row <= centre.y + 1; ++row) {
    for (int column = centre.x - 1; column <= centre.x + 1; ++column) {
      const Tile t{column, row};
      // Neighbours of an edge tile can lie outside the grid, so the range test must come before
      // the cell is read.
      if (!in_grid(t) || cell(shown, t) == empty_block) continue;
      const double left = column * block_size;
      const double top = row * block_size;
      // The bounds count as inside: a point exactly 15 left of a block's left side is still on it.
      if (p.x >= left - block_widen_x && p.x <= left + block_size + block_widen_x && p.y >= top - block_widen_y &&
          p.y <= top + block_size + block_widen_y)
        return true;
    }
  }
  return false;
}

}  // namespace

WalkTest check_collision_calculation(Point target, const BlockGrid& shown, std::span<const Bomb> bombs,
                                     Point own_position) {
  WalkTest result;
  if (outside_arena(target) || on_shown_block(target, shown)) {
    result.blocked = true;
    return result;
  }
  const Tile target_tile = tile_of(target.x, target.y);
  const Tile own_tile = tile_of(own_position.x, own_position.y);
  for (const Bomb& bomb : bombs) {
    // A trap under the own figure is skipped here just like a bomb.
    if (bomb.tile != target_tile || bomb.tile == own_tile) continue;
    if (!bomb.is_trap()) {
      result.blocked = true;
    } else if (!bomb.armed()) {
      result.triggered_traps.push_back(bomb.trap_id);
    }
  }
  return result;
}

}  // namespace boomgrid::rules
