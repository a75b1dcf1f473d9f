#include "client/bot/route_map.h"

#include <algorithm>

namespace boomgrid::bot {

RouteMap::RouteMap(const Walkable& open, const BlastMap& blasts, const RouteStart& start) : start_(start) {
  if (!rules::in_grid(start.tile)) return;
  std::array<std::array<int, rules::map_size_x>, rules::map_size_y> steps{};
  std::array<std::array<rules::Tile, rules::map_size_x>, rules::map_size_y> first{};
  for (auto& row : steps) row.fill(-1);
  steps[start.tile.y][start.tile.x] = 0;
  first[start.tile.y][start.tile.x] = start.tile;
  reached_order_.push_back(start.tile);
  const int64_t margin = start.margin_ms;
  constexpr std::array<std::pair<int, int>, 4> directions{{{0, -1}, {-1, 0}, {0, 1}, {1, 0}}};
  for (size_t next = 0; next < reached_order_.size(); ++next) {
    const rules::Tile from = reached_order_[next];
    const int k = steps[from.y][from.x];
    // Arrived on a tile, the figure may stay there if no flame comes later.
    const int64_t arrival = start.tms + k * start.tile_ms;
    const int64_t on_since = k == 0 ? start.tms - start.tile_ms : arrival - start.tile_ms / 2;
    if (!blasts.burns_from(from, on_since - margin)) {
      stays_[from.y][from.x] = {k, first[from.y][from.x]};
      safe_order_.push_back(from);
    }
    if (k + 1 > start.max_tiles) continue;
    // On the way the figure is on a tile from half a tile before its
    // centre until half a tile after it.
    const int64_t centre = start.tms + (k + 1) * start.tile_ms;
    const int64_t on_from = centre - start.tile_ms / 2 - margin;
    const int64_t on_to = centre + start.tile_ms / 2 + margin;
    for (const auto& [dx, dy] : directions) {
      const rules::Tile t{from.x + dx, from.y + dy};
      if (!rules::in_grid(t) || !open[t.y][t.x] || steps[t.y][t.x] >= 0) continue;
      if (blasts.burns_during(t, on_from, on_to)) continue;
      steps[t.y][t.x] = k + 1;
      first[t.y][t.x] = k == 0 ? t : first[from.y][from.x];
      reached_order_.push_back(t);
    }
  }
  // The cornered player's fallback walks towards any reached tile.
  for (const rules::Tile& t : reached_order_)
    if (stays_[t.y][t.x].steps < 0) stays_[t.y][t.x].first = first[t.y][t.x];
}

double RouteMap::distance_to(rules::Tile tile) const {
  const int k = stay(tile).steps;
  return k < 0 ? 1e9 : k;
}

}  // namespace boomgrid::bot
