#pragma once
// A new map, as the room's creator makes it: heavy blocks on every cell whose
// column and row are both odd (32), light blocks on the other cells with a
// one-in-`light_block_random` chance each, hiding a bonus drawn from the drop
// list, and the twelve corner tiles (each start tile and its two border
// neighbours) cleared.
#include <functional>
#include <span>

#include "client/match/rules/arena_grid.h"

namespace boomgrid::rules {

// A uniform random fraction in [0, 1). The caller owns the seedable source
// (GameRoot's, a test's or a bot's), so a seed decides the map.
using RandomFraction = std::function<double()>;

// The whole number `fraction * count`, cut, kept below `count` even for a
// source that returns 1.0. `count` of 0 or less gives 0.
[[nodiscard]] int random_below(const RandomFraction& random, int count);

// `generate_map` without the drawing: the grid only. `bonus_pack_drop_array`
// is `bonus_pack_drop_array_processed`; an entry 0 is a plain light block, an
// empty list gives plain light blocks only. A `light_block_random` below 1
// counts as 1 (every free cell light), so a bad configuration value cannot
// divide by zero. Draws happen row by row, left to right, skipping heavy cells.
[[nodiscard]] BlockGrid generate_map(const RandomFraction& random, int light_block_random,
                                     std::span<const int> bonus_pack_drop_array);

// The twelve cells that every generated map keeps free.
[[nodiscard]] std::span<const Tile> free_corner_tiles();

}  // namespace boomgrid::rules
