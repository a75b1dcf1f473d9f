#pragma once
// One bomb or trap lying on the arena. Every client holds every player's
// bombs, created from the owner's message, and explodes them on the shared
// clock.
#include <cstdint>
#include <string>

#include "client/match/rules/arena_grid.h"

namespace boomgrid::rules {

inline constexpr int bomb_type_bomb = 1;
inline constexpr int bomb_type_trap = 2;

// exp_tms value that makes a bomb explode at its next processing: a bomb set
// off by another's flame.
inline constexpr int64_t explode_at_next_processing = 1;

struct Bomb {
  int player_id = 0;  // the owner
  Tile tile;
  int exp_size = 1;      // reach of the flames in tiles
  int64_t exp_tms = 0;   // tms ms of the explosion; 0 for a trap nobody has triggered yet
  std::string trap_id;   // traps only: "-" and digits, the same text on every client
  int bomb_type = bomb_type_bomb;
  bool ticking = false;  // the last 1000 ms before the explosion

  [[nodiscard]] bool is_trap() const { return bomb_type == bomb_type_trap; }
  // A bomb always has a fuse; a trap gets one once it is triggered.
  [[nodiscard]] bool armed() const { return exp_tms > 0; }
};

}  // namespace boomgrid::rules
