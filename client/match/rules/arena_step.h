#pragma once
// One 50 ms step of the arena as the match loop runs it, without display or
// connection: the own controls, every player's walk, the bombs, the bonus
// packs and the falling sudden-death blocks, then the map redraw. For bots,
// simulations, replays and the frame benchmark; the GameRoot loop calls the
// same pieces one by one between its own steps.
#include <span>
#include <string>
#include <vector>

#include "client/match/rules/block_drawing.h"
#include "client/match/rules/bombs.h"
#include "client/match/rules/bonus.h"
#include "client/match/rules/match_state.h"
#include "client/match/rules/movement.h"
#include "client/match/rules/sudden_death.h"

namespace boomgrid::rules {

struct Arena {
  BlockGrid grid{};   // block_array
  BlockGrid shown{};  // block_array_previous: the codes that have a block object
  BombField bombs;
  std::vector<BonusPack> bonus_packs;
  std::vector<FallingBlock> falling_blocks;
};

struct ArenaPlayer {
  int id = 0;
  PlayerMotion motion;
  double speed = 6;      // pl<N>speed; the own player's is my_speed
  bool playing = false;  // figure shown: alive and not a spectator
};

struct ArenaStepInputs {
  int64_t tms = 0;
  GameState game_state = GameState::running;
  int plid = 0;                  // the own player's id among `players`; 0 for none
  HeldDirections own_held;       // the held direction keys
  bool own_controls_free = true;  // no sync error, no loading popup
  DrawBlocksContext draw;        // for the redraw after a change of the grid
};

struct ArenaStepReport {
  OwnTargetChoice own_choice;         // when the own player took input
  BombStepReport bombs;
  std::vector<TakenPack> taken_packs;
  std::vector<OwnHit> falling_block_hits;
  DrawBlocksResult drawn;             // when the grid changed
};

// Explosions release their bonus packs into the arena and blocks that
// `sudden_death_run` dropped are started as falling blocks by the caller
// (`start_falling_block`), so that this step stays one pass over the state.
[[nodiscard]] ArenaStepReport step_arena(Arena& arena, std::span<ArenaPlayer> players, OwnPlayerState& own,
                                         const ArenaStepInputs& inputs);

// A block that sudden death dropped begins its fall on this client.
void start_falling_block(Arena& arena, Tile tile);

}  // namespace boomgrid::rules
