/*
 * Works out, for each tile, the sorted times at which flames reach it. The constructor traces
 * every bomb's cross with blast_tiles, moves explosion times earlier through chain reactions, then
 * files them in times_ beside the flames already burning. The queries only read those lists and
 * rely on the sort that ends the constructor.
 */
#include "client/bot/blast_map.h"

#include <algorithm>
#include <limits>

#include "client/match/rules/bombs.h"

namespace boomgrid::bot {
namespace {

// Marks a bomb with no explosion time. Adding to this largest int64_t would overflow, so both
// loops below skip such bombs before using their time.
constexpr int64_t never = std::numeric_limits<int64_t>::max();

size_t index_of(rules::Tile tile) { return static_cast<size_t>(tile.y * rules::map_size_x + tile.x); }

}  // namespace

std::vector<rules::Tile> blast_tiles(const rules::BlockGrid& blocks, rules::Tile at, int reach) {
  std::vector<rules::Tile> tiles{at};
  constexpr std::array<std::pair<int, int>, 4> directions{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
  const int length = std::clamp(reach, 1, rules::max_bomb_reach);
  for (const auto& [dx, dy] : directions) {
    for (int s = 1; s <= length; ++s) {
      const rules::Tile t{at.x + dx * s, at.y + dy * s};
      if (!rules::in_grid(t)) break;
      const int code = rules::cell(blocks, t);
      if (code == rules::heavy_block) break;
      tiles.push_back(t);
      if (rules::is_light_block(code)) break;
    }
  }
  return tiles;
}

BlastMap::BlastMap(const rules::BlockGrid& blocks, std::span<const SeenBomb> bombs, bool chains,
                   std::span<const SeenFlame> burning) {
  for (const SeenFlame& flame : burning)
    if (rules::in_grid(flame.tile)) times_[index_of(flame.tile)].push_back(flame.since_tms);
  std::vector<int64_t> at(bombs.size(), never);
  std::vector<std::vector<rules::Tile>> crosses;
  crosses.reserve(bombs.size());
  for (size_t i = 0; i < bombs.size(); ++i) {
    crosses.push_back(blast_tiles(blocks, bombs[i].tile, bombs[i].reach));
    if (bombs[i].exp_tms > 0) at[i] = bombs[i].exp_tms;
  }
  // Flames set off what they reach: relax until no time moves earlier.
  for (bool moved = chains; moved;) {
    moved = false;
    for (size_t i = 0; i < bombs.size(); ++i) {
      if (at[i] == never) continue;
      for (size_t j = 0; j < bombs.size(); ++j) {
        if (j == i) continue;
        if (std::find(crosses[i].begin(), crosses[i].end(), bombs[j].tile) == crosses[i].end()) continue;
        // A trap not yet set off burns trap_explosion_time after the flames reach it, any other
        // bomb at once. With bombs at 3000 and 4000, the second lying in the first's cross, the
        // second moves to 3000 and may in turn pull others forward.
        const int64_t set_off = bombs[j].trap && bombs[j].exp_tms == 0 ? at[i] + rules::trap_explosion_time : at[i];
        if (set_off < at[j]) {
          at[j] = set_off;
          moved = true;
        }
      }
    }
  }
  for (size_t i = 0; i < bombs.size(); ++i) {
    if (at[i] == never) continue;
    for (const rules::Tile& tile : crosses[i]) times_[index_of(tile)].push_back(at[i]);
  }
  for (auto& times : times_) std::sort(times.begin(), times.end());
}

bool BlastMap::burns_during(rules::Tile tile, int64_t from, int64_t to) const {
  if (!rules::in_grid(tile)) return false;
  // Both ends count: a flame starting exactly at `to`, or ending exactly at `from`, still burns
  // the tile.
  for (int64_t t : times_[index_of(tile)])
    if (t + burn_ms >= from && t <= to) return true;
  return false;
}

bool BlastMap::burns_from(rules::Tile tile, int64_t from) const {
  if (!rules::in_grid(tile)) return false;
  const auto& times = times_[index_of(tile)];
  // The list is sorted, so its last flame is also the last to go out and answers for all.
  return !times.empty() && times.back() + burn_ms >= from;
}

std::optional<int64_t> BlastMap::first_flame(rules::Tile tile) const {
  if (!rules::in_grid(tile) || times_[index_of(tile)].empty()) return std::nullopt;
  return times_[index_of(tile)].front();
}

}  // namespace boomgrid::bot
