/*
 * Advances the arena by one step in a fixed order: own controls, movement, bombs, bonus packs,
 * falling blocks, then the redraw. Hits are tested only against the local player, through a
 * temporary target whose shield and playing state are copied back at the end. What happened is
 * returned in the report.
 */
#include "arena_step.h"

#include <algorithm>

namespace boomgrid::rules {
namespace {

ArenaPlayer* find_player(std::span<ArenaPlayer> players, int id) {
  for (ArenaPlayer& player : players)
    if (player.id == id) return &player;
  return nullptr;
}

void run_own_controls(Arena& arena, ArenaPlayer& own_player, const ArenaStepInputs& inputs, ArenaStepReport& report) {
  if (!own_player.playing || !inputs.own_controls_free) return;
  if (!may_choose_target(own_player.motion, own_player.speed)) return;
  report.own_choice = choose_own_target(own_player.motion, inputs.own_held, arena.shown, arena.bombs.bombs);
  // Runs before run_bombs, so a trap triggered by this choice is already marked when the bombs are
  // processed.
  for (const std::string& trap_id : report.own_choice.triggered_traps) arena.bombs.trigger_trap(trap_id);
}

std::vector<PackTaker> pack_takers(std::span<const ArenaPlayer> players) {
  std::vector<PackTaker> takers;
  takers.reserve(players.size());
  for (const ArenaPlayer& player : players)
    takers.push_back({player.id, tile_of(player.motion.position.x, player.motion.position.y), player.playing});
  return takers;
}

void run_falling_blocks(Arena& arena, OwnHitTarget* own, GameState game_state, ArenaStepReport& report) {
  // The predicate also advances the block, which works because erase_if calls it once per element.
  // A block's last step still gets its hit test before removal.
  std::erase_if(arena.falling_blocks, [&](FallingBlock& block) {
    const FallingBlockStep step = sudden_death_hit_check(block, game_state);
    if (step.hit_test && own) {
      const HitResult result = check_if_i_got_hit(*own, block.tile);
      if (result != HitResult::none) report.falling_block_hits.push_back({result, -1});
    }
    return step.last;
  });
}

}  // namespace

void start_falling_block(Arena& arena, Tile tile) { arena.falling_blocks.push_back({tile, 0}); }

ArenaStepReport step_arena(Arena& arena, std::span<ArenaPlayer> players, OwnPlayerState& own,
                           const ArenaStepInputs& inputs) {
  ArenaStepReport report;
  ArenaPlayer* own_player = find_player(players, inputs.plid);
  if (own_player) {
    // Set before the controls, which use the speed to decide whether a new target may be chosen.
    own_player->speed = own.speed.my_speed;
    run_own_controls(arena, *own_player, inputs, report);
  }
  for (ArenaPlayer& player : players) (void)move_player(player.motion, player.speed, player.id == inputs.plid);

  OwnHitTarget target;
  if (own_player) {
    target = {.plid = own_player->id,
              .tile = tile_of(own_player->motion.position.x, own_player->motion.position.y),
              .playing = own_player->playing,
              .shield = own.shield,
              .match_running = inputs.game_state == GameState::running};
  }
  // Null when the local player is not in the list; bombs and falling blocks still advance, without
  // hit tests.
  OwnHitTarget* hit_target = own_player ? &target : nullptr;
  report.bombs = run_bombs(arena.bombs, arena.grid, inputs.tms, own, hit_target);
  // Dropped packs join the arena before take_bonus_packs, so a player on that tile can take one in
  // the same step.
  for (const ExplosionReport& explosion : report.bombs.explosions)
    for (const BonusPackDrop& drop : explosion.bonus_packs) arena.bonus_packs.push_back({drop.tile, drop.kind});

  // Tiles are those after movement, but playing is as it stood before this step's hits.
  const std::vector<PackTaker> takers = pack_takers(players);
  report.taken_packs = take_bonus_packs(arena.bonus_packs, takers);
  run_falling_blocks(arena, hit_target, inputs.game_state, report);

  if (own_player) {
    own.shield = target.shield;
    own_player->playing = target.playing;
  }
  if (report.bombs.grid_changed) report.drawn = draw_block_array(arena.grid, arena.shown, inputs.draw);
  return report;
}

}  // namespace boomgrid::rules
