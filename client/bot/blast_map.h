#pragma once
// When flames will burn on each tile, from the bombs a computer player
// knows of: each bomb's cross as far as its reach (stopped by heavy blocks,
// ending on the first light block), at its explosion time or earlier when
// another bomb's flames reach it first.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/bot/bot_view.h"

namespace boomgrid::bot {

// The tiles a bomb at `at` with this reach sets on fire, its own first.
[[nodiscard]] std::vector<rules::Tile> blast_tiles(const rules::BlockGrid& blocks, rules::Tile at, int reach);

class BlastMap {
 public:
  // Traps nobody has set off burn only when another bomb's flames reach
  // them, and only with `chains`; without it every bomb goes off at its own time.
  // Flames already burning count from their explosion's step.
  BlastMap(const rules::BlockGrid& blocks, std::span<const SeenBomb> bombs, bool chains,
           std::span<const SeenFlame> burning = {});

  // A flame burns on `tile` at some moment of [from, to].
  [[nodiscard]] bool burns_during(rules::Tile tile, int64_t from, int64_t to) const;
  // A flame burns on `tile` at `from` or later: standing there for good is not safe.
  [[nodiscard]] bool burns_from(rules::Tile tile, int64_t from) const;
  // The earliest flame on `tile`, if any.
  [[nodiscard]] std::optional<int64_t> first_flame(rules::Tile tile) const;

  // How long a tile stays deadly from an explosion time on: its flames.
  static constexpr int64_t burn_ms = flame_burn_ms;

 private:
  std::array<std::vector<int64_t>, rules::map_size_x * rules::map_size_y> times_{};
};

}  // namespace boomgrid::bot
