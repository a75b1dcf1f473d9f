#pragma once
// A match of computer players on one arena without screens or connection,
// for the brain's tests and the skill statistics: every player's brain
// decides from the same arena, its intent becomes held keys and bomb drops
// through the rules' own controls (choose_own_target, create_my_bomb), and
// the rules move the figures, explode the bombs and hand out the packs. Each
// player is hit by the flames of every bomb, its own included, as on its
// own client. Deterministic for a given map and seed.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "client/bot/bot_brain.h"
#include "client/match/rules/arena_step.h"
#include "client/match/rules/own_player.h"
#include "client/match/rules/sudden_death.h"

namespace boomgrid::bot {

struct PracticePlayer {
  int id = 0;
  rules::PlayerMotion motion;
  rules::OwnPlayerState own;
  bool alive = true;
  int killed_by = 0;  // the bomb owner; -1 for a falling block
  BotBrain brain;
  BotIntent intent;
};

struct PracticeOutcome {
  std::optional<int> winner;  // none when the last players died together or time ran out
  int64_t duration_ms = 0;
  std::vector<std::pair<int, int>> deaths;  // (victim, killer) in order
};

class PracticeArena {
 public:
  PracticeArena(const rules::BlockGrid& grid, int64_t bomb_fuse_ms = 2000);

  // Blocks fall along the spiral from this much match time on, one every
  // `interval_ms`, killing whoever stands where one lands.
  void set_sudden_death(int64_t onset_ms, int64_t interval_ms);

  // A player at its start tile with this skill and brain seed.
  PracticePlayer& add_player(int id, const BotSkill& skill, uint64_t seed);
  PracticePlayer& add_player_at(int id, rules::Tile tile, const BotSkill& skill, uint64_t seed);
  // A bomb of anyone's, as if its message had just arrived.
  void place_bomb(const rules::Bomb& bomb);
  void set_flame(rules::Tile tile);  // a flame that burns on the tile since now
  // Called after every step, for a trace of the match.
  std::function<void(const PracticeArena&)> on_step;
  // One 50 ms step of every player's brain and the arena.
  void step();
  // Steps until one player or none is left, or `limit_ms` has passed.
  PracticeOutcome play(int64_t limit_ms);

  [[nodiscard]] BotView view_of(const PracticePlayer& player) const;
  [[nodiscard]] int64_t tms() const { return tms_; }
  [[nodiscard]] rules::Arena& arena() { return arena_; }
  [[nodiscard]] std::vector<PracticePlayer>& players() { return players_; }
  [[nodiscard]] const std::vector<PracticePlayer>& players() const { return players_; }
  [[nodiscard]] const rules::Arena& arena() const { return arena_; }
  [[nodiscard]] const std::vector<int64_t>& drops() const { return drops_; }

 private:
  void run_intent(PracticePlayer& player);
  void explode_and_hit();
  void run_sudden_death();

  rules::Arena arena_;
  int64_t fuse_ms_;
  int64_t tms_ = 10'000;
  int64_t match_start_ = 10'000;
  rules::SuddenDeathState sudden_death_;
  rules::SuddenDeathTiming sudden_death_timing_{0, 0};
  std::vector<PracticePlayer> players_;
  std::vector<int64_t> drops_;  // times bombs were dropped
  PracticeOutcome outcome_;
};

}  // namespace boomgrid::bot
