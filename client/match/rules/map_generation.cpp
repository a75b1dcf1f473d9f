/*
 * Builds a starting grid in one pass over the cells, then clears the corners. All randomness comes
 * through the caller's source by way of random_below, so the order and number of draws decide
 * which map a seed gives.
 */
#include "map_generation.h"

#include <array>

namespace boomgrid::rules {
namespace {

constexpr std::array<Tile, 12> corner_tiles{{
    {0, 0}, {1, 0}, {0, 1},                                                      // player 1
    {0, map_size_y - 1}, {1, map_size_y - 1}, {0, map_size_y - 2},               // player 3
    {map_size_x - 1, map_size_y - 1}, {map_size_x - 2, map_size_y - 1}, {map_size_x - 1, map_size_y - 2},  // player 2
    {map_size_x - 1, 0}, {map_size_x - 2, 0}, {map_size_x - 1, 1},               // player 4
}};

bool is_heavy_cell(int column, int row) { return column % 2 == 1 && row % 2 == 1; }

}  // namespace

int random_below(const RandomFraction& random, int count) {
  if (count <= 0) return 0;
  const int drawn = static_cast<int>(random() * count);
  // The cut fraction is clamped so that the result can serve as an index: with a count of 4, 0.6
  // gives 2 and 1.0 gives 3 rather than 4.
  return drawn < 0 ? 0 : (drawn >= count ? count - 1 : drawn);
}

std::span<const Tile> free_corner_tiles() { return corner_tiles; }

BlockGrid generate_map(const RandomFraction& random, int light_block_random, std::span<const int> bonus_pack_drop_array) {
  const int chance = light_block_random < 1 ? 1 : light_block_random;
  BlockGrid grid{};
  for (int row = 0; row < map_size_y; ++row) {
    for (int column = 0; column < map_size_x; ++column) {
      if (is_heavy_cell(column, row)) {
        grid[row][column] = heavy_block;
        continue;
      }
      // A second draw, for the kind, happens only after a hit here and with a non-empty list, so
      // adding or moving a draw changes every later cell of a seeded map.
      if (random_below(random, chance) != 0) continue;
      const int kind = bonus_pack_drop_array.empty()
                           ? 0
                           : bonus_pack_drop_array[random_below(random, static_cast<int>(bonus_pack_drop_array.size()))];
      // Kinds are indexes into the configuration's table; one outside the codes
      // a light block can hold would make a map that no receiver accepts.
      const int code = bonus_tiles_start + kind;
      grid[row][column] = is_light_block(code) && code <= highest_block_code ? code : bonus_tiles_start;
    }
  }
  // Clearing after the loop means corner cells still use up their draws.
  for (Tile t : corner_tiles) cell(grid, t) = empty_block;
  return grid;
}

}  // namespace boomgrid::rules
