#pragma once
// Where a computer player can get to from the tile it heads for, and when:
// a breadth-first search over open tiles, walking on without stopping, in
// which a tile is entered only if no flame burns there while the figure is
// on it.
#include <array>
#include <cstdint>
#include <vector>

#include "client/bot/blast_map.h"

namespace boomgrid::bot {

// Open tiles: no block shown, no bomb or trap, nothing falling (flames
// are times in the BlastMap: a tile is closed only while one burns).
using Walkable = std::array<std::array<bool, rules::map_size_x>, rules::map_size_y>;

struct RouteStart {
  rules::Tile tile;
  int64_t tms = 0;          // when the figure stands on the start tile's centre
  int64_t tile_ms = 450;    // the time one tile takes at the own speed
  int max_tiles = 10;       // how far it searches
  int64_t margin_ms = 100;  // kept between the figure and a flame
};

class RouteMap {
 public:
  RouteMap(const Walkable& open, const BlastMap& blasts, const RouteStart& start);

  // A tile where the figure can arrive and then stay for good: no flame
  // comes there after its arrival.
  [[nodiscard]] bool safe_to_stay(rules::Tile tile) const { return stay(tile).steps >= 0; }
  // Staying on the start tile from now on is safe.
  [[nodiscard]] bool safe_now() const { return stay(start_.tile).steps == 0; }
  // The tiles safe to stay on, the soonest reached first.
  [[nodiscard]] const std::vector<rules::Tile>& safe_tiles() const { return safe_order_; }
  // Every tile the figure can be on at some time, the soonest first.
  [[nodiscard]] const std::vector<rules::Tile>& reached_tiles() const { return reached_order_; }
  // How many tiles away a safe tile is.
  [[nodiscard]] double distance_to(rules::Tile tile) const;
  // The first move towards a safe tile (the start itself for the start).
  [[nodiscard]] rules::Tile first_step_to(rules::Tile tile) const { return stay(tile).first; }
  // The first move towards any reached tile.
  [[nodiscard]] rules::Tile first_step_to_visit(rules::Tile tile) const { return stay(tile).first; }

 private:
  struct Arrival {
    int steps = -1;  // tiles from the start; -1 when not safe to stay
    rules::Tile first;
  };
  [[nodiscard]] const Arrival& stay(rules::Tile t) const { return stays_[t.y][t.x]; }

  RouteStart start_;
  std::array<std::array<Arrival, rules::map_size_x>, rules::map_size_y> stays_{};
  std::vector<rules::Tile> safe_order_;
  std::vector<rules::Tile> reached_order_;
};

}  // namespace boomgrid::bot
