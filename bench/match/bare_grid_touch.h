#pragma once
// The floor under the match step: what any step of a 4-player arena with 8
// bombs must at least do, written without the rules: restore the arena's
// memory, walk four figures half the way to their targets, and for each bomb
// read the cells of its cross and clear the light blocks it meets.
#include <array>
#include <cstdint>

namespace boomgrid::bench {

struct BareArena {
  std::array<std::array<int, 17>, 9> grid{};
  std::array<std::array<int, 17>, 9> shown{};
  std::array<double, 8> positions{};  // x, y of four figures
  std::array<double, 8> targets{};
  std::array<int, 16> bombs{};        // column, row of eight bombs
};

// One step over `arena`, restored from `start` first. Returns a value that
// depends on all the work so the compiler keeps it.
int64_t bare_grid_touch(BareArena& arena, const BareArena& start);

}  // namespace boomgrid::bench
