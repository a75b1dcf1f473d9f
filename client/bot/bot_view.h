#pragma once
// What a computer player sees of a match: what is on any player's screen
// (blocks, bombs with their tiles, fuses and reaches, flames, bonus packs,
// falling blocks, the players' figures) and what any player knows of its own
// figure (how many bombs it may still drop, their reach, its speed). The
// brain decides from this alone; it never sees another client's state.
#include <cstdint>
#include <vector>

#include "client/match/rules/arena_grid.h"

namespace boomgrid::bot {

// How long a flame burns on screen after its explosion. The explosion comes
// in the first 50 ms step past its time; its flames show for ten pictures.
// A player keeps off a burning tile, so the brain counts it as deadly all
// that time, in its plans as well as on the screen.
inline constexpr int64_t flame_burn_ms = 550;

struct SeenBomb {
  int owner = 0;
  rules::Tile tile;
  int reach = 1;
  int64_t exp_tms = 0;  // shared-clock time of the explosion; 0 for a trap nobody has set off
  bool trap = false;
};

struct SeenPlayer {
  int id = 0;
  rules::Point position;  // the figure's arena pixel
};

struct SeenFlame {
  rules::Tile tile;
  int64_t since_tms = 0;  // the step its explosion came in
};

struct SeenPack {
  rules::Tile tile;
  int kind = 0;
};

struct BotView {
  int64_t tms = 0;             // the shared clock
  bool match_running = false;  // the players are in play, bombs may be dropped
  bool sudden_death = false;   // blocks are falling onto the arena
  rules::BlockGrid blocks{};   // the blocks shown on the arena
  std::vector<SeenBomb> bombs;
  std::vector<SeenFlame> flames;           // flames burning now
  std::vector<rules::Tile> falling_blocks; // sudden-death blocks on their way down
  std::vector<SeenPack> packs;
  std::vector<SeenPlayer> opponents;       // other players alive in this match

  // The own figure: alive and in play, where it stands and where it heads.
  bool own_playing = false;
  int own_id = 0;
  rules::Point own_position;
  rules::Point own_target;
  double own_speed = 6;        // pixels per 50 ms step
  int own_reach = 1;           // reach of a bomb dropped now
  bool can_drop_bomb = false;  // fewer own bombs lie than the limit allows
  bool can_lay_trap = false;   // the trap power-up, and no own trap lying
  int64_t bomb_fuse_ms = 2000;
};

}  // namespace boomgrid::bot
