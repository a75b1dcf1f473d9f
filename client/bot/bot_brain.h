#pragma once
// The brain of a computer player: from what it sees of the match (BotView)
// it decides which way to walk and when to drop a bomb or lay a trap, as a
// player would with the keys. It walks around flames and the crosses of
// bombs about to go off, drops a bomb beside light blocks and other players
// only when it still has a way out, and goes for bonus packs. Its skill sets
// how late it notices bombs, how far ahead it looks and how often it slips.
//
// The brain holds only its own memory (the bombs it has noticed, its random
// source); the same seed and the same views give the same decisions.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "client/bot/bot_skill.h"
#include "client/bot/bot_view.h"
#include "client/bot/route_map.h"
#include "client/match/rules/movement.h"

namespace boomgrid::bot {

struct BotIntent {
  std::optional<rules::Direction> walk;  // the direction to hold, none to stand
  bool drop_bomb = false;
  bool lay_trap = false;
  // Why, for the trace: "escape", "bomb", "pack", "block", "hunt", "idle", ...
  std::string reason;
  [[nodiscard]] bool operator==(const BotIntent&) const = default;
};

class BotBrain {
 public:
  BotBrain(BotSkill skill, uint64_t seed);

  // One decision, taken every 50 ms step of the match.
  [[nodiscard]] BotIntent decide(const BotView& view);
  // A new match: the bombs noticed belong to the last one.
  void forget_match();

  [[nodiscard]] const BotSkill& skill() const { return skill_; }

 private:
  struct Noticed {
    int owner = 0;
    rules::Tile tile;
    int64_t exp_tms = 0;
    bool trap = false;
    int64_t seen_at = 0;
    bool overlooked = false;
  };

  [[nodiscard]] std::vector<SeenBomb> feared_bombs(const BotView& view);
  // The tiles to walk on; `round_others` keeps off the other players' tiles
  // too, where a bomb may come down at any moment.
  [[nodiscard]] Walkable open_tiles(const BotView& view, rules::Tile start, bool round_others = true) const;
  [[nodiscard]] RouteStart route_start(const BotView& view) const;
  [[nodiscard]] bool has_way_out(const BotView& view, std::vector<SeenBomb> bombs, const Walkable& open,
                                 const RouteStart& start) const;
  [[nodiscard]] double bombing_value(const BotView& view, rules::Tile at) const;
  // Other players a bomb dropped here now would leave without a way out.
  [[nodiscard]] int players_shut_in(const BotView& view, const std::vector<SeenBomb>& bombs, const Walkable& open,
                                    rules::Tile at) const;
  [[nodiscard]] double goal_value(const BotView& view, rules::Tile tile, double steps) const;
  [[nodiscard]] bool chance(double probability);
  [[nodiscard]] bool reckless_here(const BotView& view, rules::Tile tile);

  BotSkill skill_;
  std::mt19937_64 random_;
  std::vector<Noticed> noticed_;
  std::optional<std::pair<rules::Tile, int64_t>> last_reckless_roll_;
};

// The direction from one tile to a neighbouring one; none when they are not neighbours.
[[nodiscard]] std::optional<rules::Direction> direction_between(rules::Tile from, rules::Tile to);

// Milliseconds one tile takes at this speed (pixels per 50 ms step) when
// walking on from tile to tile.
[[nodiscard]] int64_t tile_time_ms(double speed);

}  // namespace boomgrid::bot
