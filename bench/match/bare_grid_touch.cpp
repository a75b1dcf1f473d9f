/*
 * Restores the arena, then moves the positions, runs the bomb crosses and brings shown in line
 * with grid, adding something from each stage to one returned sum.
 */
#include "bare_grid_touch.h"

#include <algorithm>

namespace boomgrid::bench {

int64_t bare_grid_touch(BareArena& arena, const BareArena& start) {
  arena = start;
  int64_t touched = 0;
  for (int i = 0; i < 8; ++i) {
    // Half the remaining distance, at most 6 either way: 8 away moves 4, 40 away moves 6.
    const double step = std::clamp((arena.targets[i] - arena.positions[i]) / 2, -6.0, 6.0);
    arena.positions[i] += step;
    touched += static_cast<int64_t>(arena.positions[i]);
  }
  constexpr int dx[] = {0, 1, 0, -1};
  constexpr int dy[] = {1, 0, -1, 0};
  for (int b = 0; b < 8; ++b) {
    const int column = arena.bombs[2 * b];
    const int row = arena.bombs[2 * b + 1];
    for (int d = 0; d < 4; ++d) {
      for (int s = 1; s <= 2; ++s) {
        const int x = column + dx[d] * s;
        const int y = row + dy[d] * s;
        if (x < 0 || x >= 17 || y < 0 || y >= 9) break;
        int& cell = arena.grid[y][x];
        touched += cell;
        if (cell == 1) break;
        // A cleared cell reads 0 from here on, so a later bomb's arm can pass through it.
        if (cell >= 100) {
          cell = 0;
          break;
        }
      }
    }
  }
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x)
      if (arena.shown[y][x] != arena.grid[y][x]) {
        arena.shown[y][x] = arena.grid[y][x];
        ++touched;
      }
  return touched;
}

}  // namespace boomgrid::bench
