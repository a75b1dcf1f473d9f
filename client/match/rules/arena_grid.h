#pragma once
// The arena: 17 columns by 9 rows of 40-pixel tiles, each cell holding a block
// code, and the conversions between arena pixels and tiles. Arena pixels run
// from the arena's top-left corner, x to the right (0..680), y down (0..360).
#include <array>
#include <cstdint>

namespace boomgrid::rules {

inline constexpr int map_size_x = 17;
inline constexpr int map_size_y = 9;
inline constexpr int block_size = 40;
inline constexpr int arena_width = map_size_x * block_size;   // 680
inline constexpr int arena_height = map_size_y * block_size;  // 360

// Block codes. Codes from bonus_tiles_start up are light blocks; a light block
// of code 100 + k hides bonus kind k.
inline constexpr int empty_block = 0;
inline constexpr int heavy_block = 1;
inline constexpr int sudden_death_block_id = 3;
inline constexpr int bonus_tiles_start = 100;
// Highest code a received map may hold: a light block hiding kind 899. Kinds
// past the six known ones carry no effect but still travel.
inline constexpr int highest_block_code = 999;

[[nodiscard]] constexpr bool is_light_block(int code) { return code >= bonus_tiles_start; }
// Heavy and light blocks stop flames; sudden-death blocks let them pass.
[[nodiscard]] constexpr bool stops_flames(int code) { return code == heavy_block || is_light_block(code); }
// Codes a cell may hold: 0, 1, 3 and 100..999.
[[nodiscard]] constexpr bool is_known_block_code(int code) {
  return code == empty_block || code == heavy_block || code == sudden_death_block_id ||
         (code >= bonus_tiles_start && code <= highest_block_code);
}

// Row first, then column: grid[row][column], row 0 at the top.
using BlockRow = std::array<int, map_size_x>;
using BlockGrid = std::array<BlockRow, map_size_y>;

[[nodiscard]] constexpr BlockGrid empty_block_grid() { return BlockGrid{}; }

struct Tile {
  int x = 0;  // column
  int y = 0;  // row
  [[nodiscard]] bool operator==(const Tile&) const = default;
};

[[nodiscard]] constexpr bool in_grid(Tile t) { return t.x >= 0 && t.x < map_size_x && t.y >= 0 && t.y < map_size_y; }
[[nodiscard]] inline int& cell(BlockGrid& grid, Tile t) { return grid[t.y][t.x]; }
[[nodiscard]] inline int cell(const BlockGrid& grid, Tile t) { return grid[t.y][t.x]; }

// `convert_to_tile_coor`: pixels to a tile index, cut towards zero (so -100
// gives -2 and -20 gives 0: callers test the pixel range, not the tile).
[[nodiscard]] constexpr int convert_to_tile_coor(double pixels) { return static_cast<int>(pixels / block_size); }
// `convert_to_real_coor`: the pixel of a tile's centre.
[[nodiscard]] constexpr double convert_to_real_coor(int tile) { return tile * block_size + block_size / 2; }
[[nodiscard]] constexpr Tile tile_of(double x, double y) { return {convert_to_tile_coor(x), convert_to_tile_coor(y)}; }

struct Point {
  double x = 0;
  double y = 0;
  [[nodiscard]] bool operator==(const Point&) const = default;
};
[[nodiscard]] constexpr Point centre_of(Tile t) { return {convert_to_real_coor(t.x), convert_to_real_coor(t.y)}; }

// Start tiles of players 1..4: top left, bottom right, bottom left, top right.
// Ids outside 1..4 start top left.
[[nodiscard]] Tile start_tile(int player_id);
[[nodiscard]] inline Point start_position(int player_id) { return centre_of(start_tile(player_id)); }

// Map themes. A room's map id picks the theme of the background and of the
// blocks; the block figure shows picture (1 heavy, 2 light) + (theme - 1) * 2.
inline constexpr int map_theme_count = 4;
// Map ids outside 1..map_theme_count (0 for a room that names none) show
// theme 1 rather than a picture number that does not exist.
[[nodiscard]] int map_theme(int map_id);
// Picture of the block figure for `code` (not 0, not 3) in a room of `map_id`.
[[nodiscard]] int block_picture(int code, int map_id);

}  // namespace boomgrid::rules
