/*
 * Maps player ids and map ids to start tiles, themes and block pictures, with a default for ids
 * out of range.
 */
#include "arena_grid.h"

namespace boomgrid::rules {

Tile start_tile(int player_id) {
  switch (player_id) {
    case 2: return {map_size_x - 1, map_size_y - 1};
    case 3: return {0, map_size_y - 1};
    case 4: return {map_size_x - 1, 0};
    default: return {0, 0};
  }
}

int map_theme(int map_id) { return map_id >= 1 && map_id <= map_theme_count ? map_id : 1; }

int block_picture(int code, int map_id) {
  const int kind_picture = is_light_block(code) ? 2 : 1;
  // A light block on map 3 gives 2 + 2 * 2 = 6.
  return kind_picture + (map_theme(map_id) - 1) * 2;
}

}  // namespace boomgrid::rules
