/*
 * Plays whole matches in memory, with brains choosing the moves and the rules functions carrying
 * them out. Control runs from play() through step(), which shows each living player a view, lets
 * its brain decide, turns the intents into targets and bombs, moves the figures and then works out
 * flames, falling blocks and packs. All of it shares one arena, one clock that moves 50 ms a step,
 * and one outcome that collects the deaths as they happen.
 */
#include "client/bot/practice_arena.h"

#include <algorithm>

#include "client/match/rules/bombs.h"
#include "client/match/rules/bonus.h"

namespace boomgrid::bot {

// Two copies of the blocks are kept: bombs and sudden death work on `grid`, while the brains and
// the choice of a target go by `shown`. They start out equal and `shown` is copied again when
// `grid` has changed.
PracticeArena::PracticeArena(const rules::BlockGrid& grid, int64_t bomb_fuse_ms) : fuse_ms_(bomb_fuse_ms) {
  arena_.grid = grid;
  arena_.shown = grid;
}

PracticePlayer& PracticeArena::add_player(int id, const BotSkill& skill, uint64_t seed) {
  return add_player_at(id, rules::start_tile(id), skill, seed);
}

// The values follow the field order of PracticePlayer, so a field added there has to be fitted in
// here. The reference points into a vector: adding another player may move it.
PracticePlayer& PracticeArena::add_player_at(int id, rules::Tile tile, const BotSkill& skill, uint64_t seed) {
  players_.push_back(PracticePlayer{id, rules::standing_at(rules::centre_of(tile)), {}, true, 0, BotBrain(skill, seed), {}});
  return players_.back();
}

// The onset counts from the start of the match, and the clock starts at 10'000, so an onset of
// 60'000 falls due at clock time 70'000.
void PracticeArena::set_sudden_death(int64_t onset_ms, int64_t interval_ms) {
  rules::sudden_death_reset(sudden_death_);
  sudden_death_timing_ = {onset_ms, interval_ms};
}

void PracticeArena::run_sudden_death() {
  // An onset of 0, the initial value, means that no blocks fall at all.
  if (sudden_death_timing_.sudden_death_onset_ms <= 0) return;
  const rules::SuddenDeathStep step =
      rules::sudden_death_run(sudden_death_, arena_.grid, tms_, match_start_, sudden_death_timing_, true);
  if (step.fallen) {
    arena_.shown = arena_.grid;
    rules::start_falling_block(arena_, *step.fallen);
  }
  // The test does two jobs for each block: it moves the fall on by one step and tells whether the
  // block is done and can go. On the step that lands, every living player on the tile dies; a
  // shield is not asked about here.
  std::erase_if(arena_.falling_blocks, [&](rules::FallingBlock& block) {
    const rules::FallingBlockStep fall = rules::sudden_death_hit_check(block, rules::GameState::running);
    if (fall.hit_test) {
      for (PracticePlayer& player : players_) {
        if (!player.alive || rules::tile_of(player.motion.position.x, player.motion.position.y) != block.tile) continue;
        player.alive = false;
        player.killed_by = -1;
        outcome_.deaths.emplace_back(player.id, -1);
      }
    }
    return fall.last;
  });
}

// The owner's count of lying bombs is left alone, unlike for a bomb dropped through run_intent.
void PracticeArena::place_bomb(const rules::Bomb& bomb) { rules::create_bomb(arena_.bombs, bomb, fuse_ms_); }

// This adds only the mark that view_of reads. Hits are worked out from explosion reports, so the
// mark by itself kills nobody.
void PracticeArena::set_flame(rules::Tile tile) { arena_.bombs.recent_flames.push_back({tile, tms_}); }

BotView PracticeArena::view_of(const PracticePlayer& player) const {
  BotView view;
  view.tms = tms_;
  view.match_running = true;
  view.blocks = arena_.shown;
  for (int y = 0; y < rules::map_size_y && !view.sudden_death; ++y)
    for (int x = 0; x < rules::map_size_x; ++x)
      if (arena_.shown[y][x] == rules::sudden_death_block_id) view.sudden_death = true;
  for (const rules::Bomb& bomb : arena_.bombs.bombs)
    view.bombs.push_back({bomb.player_id, bomb.tile, bomb.exp_size, bomb.exp_tms, bomb.is_trap()});
  // A flame from clock time 10'000 is still in the view at 10'550 and gone at 10'600.
  for (const rules::FlameMark& flame : arena_.bombs.recent_flames)
    if (flame.tms >= tms_ - flame_burn_ms) view.flames.push_back({flame.tile, flame.tms});
  for (const rules::BonusPack& pack : arena_.bonus_packs) view.packs.push_back({pack.tile, pack.kind});
  for (const rules::FallingBlock& block : arena_.falling_blocks) view.falling_blocks.push_back(block.tile);
  for (const PracticePlayer& other : players_)
    if (other.id != player.id && other.alive) view.opponents.push_back({other.id, other.motion.position});
  view.own_playing = player.alive;
  view.own_id = player.id;
  view.own_position = player.motion.position;
  view.own_target = player.motion.target;
  view.own_speed = player.own.speed.my_speed;
  view.own_reach = std::clamp(player.own.my_bomb_exp_size, 1, rules::max_bomb_reach);
  view.can_drop_bomb = player.own.my_active_bomb_number < player.own.my_bomb_limit;
  view.can_lay_trap = player.own.my_traps_enabled && player.own.my_active_trap_number == 0;
  view.bomb_fuse_ms = fuse_ms_;
  return view;
}

void PracticeArena::run_intent(PracticePlayer& player) {
  if (!player.alive) return;
  rules::HeldDirections held;
  if (player.intent.walk) {
    switch (*player.intent.walk) {
      case rules::Direction::up: held.up = true; break;
      case rules::Direction::left: held.left = true; break;
      case rules::Direction::down: held.down = true; break;
      case rules::Direction::right: held.right = true; break;
    }
  }
  // The game's own controls: a new target only once the figure may take one,
  // and a bomb only then too.
  if (!rules::may_choose_target(player.motion, player.own.speed.my_speed)) return;
  // The target is chosen before the player's own drop, so a bomb laid in this step does not yet
  // count in its choice of way.
  const rules::OwnTargetChoice choice =
      rules::choose_own_target(player.motion, held, arena_.shown, arena_.bombs.bombs);
  for (const std::string& trap : choice.triggered_traps) arena_.bombs.trigger_trap(trap);
  for (int type : {rules::bomb_type_bomb, rules::bomb_type_trap}) {
    if (type == rules::bomb_type_bomb && !player.intent.drop_bomb) continue;
    if (type == rules::bomb_type_trap && !player.intent.lay_trap) continue;
    rules::DropContext context;
    context.plid = player.id;
    context.tms = tms_;
    context.own_tile = rules::tile_of(player.motion.position.x, player.motion.position.y);
    context.bomb_exp_time = fuse_ms_;
    context.account_id = player.id;
    const rules::BombDrop drop = rules::create_my_bomb(player.own, type, context);
    // A refused drop leaves the arena as it is, and a refused bomb does not stop a trap asked for
    // in the same intent.
    if (drop.refusal != rules::DropRefusal::none) continue;
    rules::create_bomb(arena_.bombs, drop.bomb, fuse_ms_);
    if (type == rules::bomb_type_bomb) drops_.push_back(tms_);
  }
}

void PracticeArena::explode_and_hit() {
  // One pass of the bombs for everyone; each player's counters follow its bombs.
  rules::OwnPlayerState nobody;
  // The rules take the state of one own player, but here every player is one. An empty state is
  // handed in, and the loop below does the counting for the real owners.
  const rules::BombStepReport report = rules::run_bombs(arena_.bombs, arena_.grid, tms_, nobody, nullptr);
  for (const rules::ExplosionReport& explosion : report.explosions) {
    for (PracticePlayer& player : players_) {
      if (player.id != explosion.owner) continue;
      int& count = explosion.bomb_type == rules::bomb_type_trap ? player.own.my_active_trap_number
                                                                : player.own.my_active_bomb_number;
      // Bombs put in by place_bomb were never counted, so their explosion could take the count
      // below 0 without this limit.
      count = std::max(0, count - 1);
    }
    for (const rules::BonusPackDrop& drop : explosion.bonus_packs) arena_.bonus_packs.push_back({drop.tile, drop.kind});
    for (const rules::Flame& flame : explosion.flames) {
      for (PracticePlayer& player : players_) {
        if (!player.alive || rules::tile_of(player.motion.position.x, player.motion.position.y) != flame.tile) continue;
        // A shield takes up one flame, not a whole step: a second explosion on the same tile in
        // the same pass still kills.
        if (player.own.shield) {
          player.own.shield = false;
          continue;
        }
        player.alive = false;
        player.killed_by = explosion.owner;
        outcome_.deaths.emplace_back(player.id, explosion.owner);
      }
    }
  }
  if (report.grid_changed) arena_.shown = arena_.grid;
}

void PracticeArena::step() {
  tms_ += 50;
  // All brains decide before anyone acts, so no player sees what another does in this step,
  // whatever their order in the list.
  for (PracticePlayer& player : players_) player.intent = player.alive ? player.brain.decide(view_of(player)) : BotIntent{};
  for (PracticePlayer& player : players_) run_intent(player);
  for (PracticePlayer& player : players_)
    if (player.alive) (void)rules::move_player(player.motion, player.own.speed.my_speed, true);
  // Figures have moved by now, so one that has just left a tile is not hit there. Bombs come
  // before falling blocks: a player caught by both counts as the bomb owner's kill.
  explode_and_hit();
  run_sudden_death();
  std::vector<rules::PackTaker> takers;
  for (const PracticePlayer& player : players_)
    takers.push_back({player.id, rules::tile_of(player.motion.position.x, player.motion.position.y), player.alive});
  for (const rules::TakenPack& taken : rules::take_bonus_packs(arena_.bonus_packs, takers))
    for (PracticePlayer& player : players_)
      if (player.id == taken.taker) (void)rules::give_me_bonus(player.own, taken.pack.kind, tms_, rules::SpeedRules{});
  for (PracticePlayer& player : players_) {
    rules::SpeedRules speed;
    double table_speed = player.own.speed.my_speed;
    (void)rules::check_my_max_speed(player.own.speed, table_speed, tms_, speed);
  }
  if (on_step) on_step(*this);
}

// Time is checked between steps, so a limit of 120 ms ends after 150. With a single player no step
// is run and that player wins at once. When time runs out with two or more alive, no winner is
// set.
PracticeOutcome PracticeArena::play(int64_t limit_ms) {
  const int64_t start = tms_;
  const auto alive = [&] {
    return std::count_if(players_.begin(), players_.end(), [](const PracticePlayer& p) { return p.alive; });
  };
  while (alive() > 1 && tms_ - start < limit_ms) step();
  outcome_.duration_ms = tms_ - start;
  if (alive() == 1)
    for (const PracticePlayer& player : players_)
      if (player.alive) outcome_.winner = player.id;
  return outcome_;
}

}  // namespace boomgrid::bot
