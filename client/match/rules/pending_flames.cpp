/*
 * Reconciles a received map with the own grid in both directions, changing only the received one:
 * blocks still due to be hit are put back, blocks already gone are removed.
 */
#include "pending_flames.h"

#include <algorithm>

#include "client/match/rules/bombs.h"

namespace boomgrid::rules {

int keep_blocks_awaiting_flames(BlockGrid& received, const BlockGrid& own, std::span<const Bomb> bombs) {
  static constexpr Tile directions[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  int kept = 0;
  for (const Bomb& bomb : bombs) {
    const int reach = std::clamp(bomb.exp_size, 1, max_bomb_reach);
    for (const Tile& direction : directions) {
      for (int s = 1; s <= reach; ++s) {
        const Tile t{bomb.tile.x + direction.x * s, bomb.tile.y + direction.y * s};
        if (!in_grid(t)) break;
        const int code = cell(own, t);
        if (code == heavy_block) break;
        if (!is_light_block(code)) continue;
        // Two bombs reaching the same block count it once, since the second finds it restored.
        if (cell(received, t) == empty_block) {
          cell(received, t) = code;
          ++kept;
        }
        // The arm ends at its first light block, restored or not: with light blocks at distances 1
        // and 2, only the nearer is considered.
        break;
      }
    }
  }
  return kept;
}

int keep_cleared_cells(BlockGrid& received, const BlockGrid& own) {
  int kept = 0;
  for (int y = 0; y < map_size_y; ++y)
    for (int x = 0; x < map_size_x; ++x) {
      int& code = received[y][x];
      if (own[y][x] != empty_block || code == empty_block || code == sudden_death_block_id) continue;
      code = empty_block;
      ++kept;
    }
  return kept;
}

}  // namespace boomgrid::rules
