/*
 * Runs whole arena steps against small hand-built arenas and checks what the parts do together:
 * walking, bombs, bonus packs, traps and falling blocks. Each test keeps the arena, players and
 * own state across repeated calls, since a walk, a fuse or a falling block needs several steps to
 * play out. Only what a step reports or leaves in those objects is checked.
 */
#include "client/match/rules/arena_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace boomgrid::rules {
namespace {

// Player id N sits at index N - 1, so players[0] is the own player in the tests, which pass plid
// 1.
std::vector<ArenaPlayer> four_players() {
  std::vector<ArenaPlayer> players;
  for (int id = 1; id <= 4; ++id) players.push_back({id, standing_at(start_position(id)), 6, true});
  return players;
}

TEST(ArenaStep, HeldKeysWalkTheOwnPlayerTileAfterTile) {
  Arena arena;
  std::vector<ArenaPlayer> players = four_players();
  OwnPlayerState own;
  ArenaStepInputs inputs{.tms = 1000, .plid = 1, .own_held = {.right = true}, .draw = {}};
  for (int step = 0; step < 20; ++step) (void)step_arena(arena, players, own, inputs);
  // A new target comes as the walk begins to slow down: just under three tiles a second.
  EXPECT_EQ(tile_of(players[0].motion.position.x, players[0].motion.position.y), (Tile{3, 0}));
  EXPECT_GT(players[0].motion.position.x, 130);
  // The target is still in tile 3, so no step towards a fourth tile has begun.
  EXPECT_EQ(players[0].motion.target, (Point{140, 20}));
  EXPECT_EQ(players[1].motion.position, start_position(2));  // the others stand
}

TEST(ArenaStep, ABombReleasesItsPackWhichTheNextPlayerOnItTakes) {
  Arena arena;
  arena.grid[0][2] = 103;
  // Shown starts equal to the grid, so the only change the step can draw is the destroyed block.
  arena.shown = arena.grid;
  std::vector<ArenaPlayer> players = four_players();
  players[0].motion = standing_at(centre_of({1, 0}));
  OwnPlayerState own;
  // With reach 1 from tile 3 the bomb hits the block on tile 2 but not the player on tile 1. Its
  // time of 1000 has passed at tms 1001, so the first step sets it off.
  arena.bombs.bombs.push_back(Bomb{.player_id = 4, .tile = {3, 0}, .exp_size = 1, .exp_tms = 1000, .trap_id = "",
                                   .bomb_type = bomb_type_bomb});
  ArenaStepInputs inputs{.tms = 1001, .plid = 1, .own_held = {}, .draw = {}};
  ArenaStepReport report = step_arena(arena, players, own, inputs);
  ASSERT_EQ(report.bombs.explosions.size(), 1u);
  ASSERT_EQ(report.drawn.changes.size(), 1u);  // the light block's object goes
  EXPECT_EQ(arena.shown[0][2], 0);
  ASSERT_EQ(arena.bonus_packs.size(), 1u);
  inputs.own_held = {.right = true};
  // The loop must stop at the first pack taken, because each step replaces the report.
  for (int step = 0; step < 10 && report.taken_packs.empty(); ++step) report = step_arena(arena, players, own, inputs);
  ASSERT_EQ(report.taken_packs.size(), 1u);
  EXPECT_EQ(report.taken_packs[0].taker, 1);
  // Block code 103 leaves a pack of kind 3.
  EXPECT_EQ(report.taken_packs[0].pack.kind, 3);
}

TEST(ArenaStep, ATrapSteppedOnByItsOwnerFromANeighbourGoesOff1200msLater) {
  Arena arena;
  std::vector<ArenaPlayer> players = four_players();
  OwnPlayerState own;
  own.my_traps_enabled = true;
  players[0].motion = standing_at(centre_of({2, 0}));
  const BombDrop trap = create_my_bomb(
      own, bomb_type_trap, {.plid = 1, .tms = 1000, .own_tile = {2, 0}, .bomb_exp_time = 3000, .account_id = 9});
  ASSERT_EQ(trap.refusal, DropRefusal::none);
  arena.bombs.bombs.push_back(trap.bomb);
  int64_t tms = 1000;
  ArenaStepInputs inputs{.tms = tms, .plid = 1, .own_held = {.left = true}, .draw = {}};
  // The trap was laid under its owner, and walking off it must not arm it; only stepping back on
  // does.
  for (int step = 0; step < 8; ++step) {  // off to the neighbour
    inputs.tms = tms += 50;
    (void)step_arena(arena, players, own, inputs);
  }
  EXPECT_EQ(tile_of(players[0].motion.position.x, 20), (Tile{1, 0}));
  EXPECT_FALSE(arena.bombs.bombs[0].armed());
  inputs.own_held = {.right = true};  // back towards the trap
  int64_t armed_at = 0;
  for (int step = 0; step < 40 && arena.bombs.bombs.size() == 1; ++step) {
    inputs.tms = tms += 50;
    const ArenaStepReport report = step_arena(arena, players, own, inputs);
    // Checking armed_at first matters: once the trap has gone off the list is empty, and bombs[0]
    // must not be read.
    if (!armed_at && arena.bombs.bombs[0].armed()) {
      armed_at = tms;
      inputs.own_held = {};  // it stops on the trap's tile
    }
    if (!report.bombs.explosions.empty()) {
      // The trap goes off in the first step after its time, not on it: armed at 2000 it is due at
      // 3200 and explodes in the step at 3250.
      EXPECT_EQ(tms, armed_at + trap_explosion_time + 50);
      EXPECT_EQ(report.bombs.own_hits.size(), 1u);  // it stands on it now
    }
  }
  EXPECT_NE(armed_at, 0);
  EXPECT_TRUE(arena.bombs.bombs.empty());
  // The explosion gives the owner its trap back.
  EXPECT_EQ(own.my_active_trap_number, 0);
  EXPECT_FALSE(players[0].playing);
}

TEST(ArenaStep, AFallingBlockKillsTheOwnPlayerOnItsTile) {
  Arena arena;
  std::vector<ArenaPlayer> players = four_players();
  OwnPlayerState own;
  start_falling_block(arena, {0, 0});
  ArenaStepInputs inputs{.tms = 1000, .plid = 1, .own_held = {}, .draw = {}};
  std::vector<OwnHit> hits;
  // Twenty steps outlast the block's animation, which ends at its 13th step. Several of those
  // steps test for a hit, yet only one may be reported, as the player is out after the first.
  for (int step = 0; step < 20; ++step) {
    const ArenaStepReport report = step_arena(arena, players, own, inputs);
    // A report covers one step only, so the hits are gathered across the loop.
    hits.insert(hits.end(), report.falling_block_hits.begin(), report.falling_block_hits.end());
  }
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].result, HitResult::killed);
  EXPECT_EQ(hits[0].killer, -1);
  EXPECT_TRUE(arena.falling_blocks.empty());
  EXPECT_FALSE(players[0].playing);
}

}  // namespace
}  // namespace boomgrid::rules
