#include "client/bot/bot_brain.h"

#include <algorithm>
#include <cmath>

namespace boomgrid::bot {
namespace {

rules::Tile tile_at(rules::Point p) { return rules::tile_of(p.x, p.y); }

int manhattan(rules::Tile a, rules::Tile b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Sudden death fills the arena from its edge inwards: the ring of a tile is
// its distance from the nearest edge.
int ring_of(rules::Tile t) {
  return std::min({t.x, t.y, rules::map_size_x - 1 - t.x, rules::map_size_y - 1 - t.y});
}

double pack_value(int kind) {
  switch (kind) {
    case 1: case 2: return 12;  // more bombs, longer flames
    case 3: return 9;           // sprint
    case 4: return 5;           // invisibility
    default: return 4;          // coins
  }
}

}  // namespace

std::optional<rules::Direction> direction_between(rules::Tile from, rules::Tile to) {
  if (to.x == from.x && to.y == from.y - 1) return rules::Direction::up;
  if (to.x == from.x && to.y == from.y + 1) return rules::Direction::down;
  if (to.y == from.y && to.x == from.x - 1) return rules::Direction::left;
  if (to.y == from.y && to.x == from.x + 1) return rules::Direction::right;
  return std::nullopt;
}

int64_t tile_time_ms(double speed) {
  // Walking on, the next target is taken once the figure is within its
  // speed of the centre, so a tile takes the steps of its first 40 - speed
  // pixels and one more.
  const double s = std::max(speed, 1.0);
  const double steps = std::ceil((rules::block_size - s) / s) + 1;
  return static_cast<int64_t>(steps * 50);
}

BotBrain::BotBrain(BotSkill skill, uint64_t seed) : skill_(skill), random_(seed) {}

void BotBrain::forget_match() { noticed_.clear(); }

bool BotBrain::chance(double probability) {
  if (probability <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(random_) < probability;
}

std::vector<SeenBomb> BotBrain::feared_bombs(const BotView& view) {
  std::erase_if(noticed_, [&](const Noticed& n) {
    return std::none_of(view.bombs.begin(), view.bombs.end(), [&](const SeenBomb& b) {
      return b.owner == n.owner && b.tile == n.tile && b.trap == n.trap;
    });
  });
  std::vector<SeenBomb> feared;
  for (const SeenBomb& bomb : view.bombs) {
    auto known = std::find_if(noticed_.begin(), noticed_.end(), [&](const Noticed& n) {
      return n.owner == bomb.owner && n.tile == bomb.tile && n.trap == bomb.trap;
    });
    const bool own = bomb.owner == view.own_id;
    if (known == noticed_.end()) {
      // Its own bombs a player knows at once; another's it may miss.
      known = noticed_.insert(noticed_.end(), Noticed{bomb.owner, bomb.tile, bomb.exp_tms, bomb.trap,
                                                      own ? view.tms - skill_.reaction_ms : view.tms,
                                                      !own && chance(skill_.overlook_rate)});
    }
    if (known->exp_tms != bomb.exp_tms) {
      // A trap set off just now: noticed again, after the reaction time.
      known->exp_tms = bomb.exp_tms;
      known->seen_at = view.tms;
    }
    if (known->overlooked || view.tms - known->seen_at < skill_.reaction_ms) continue;
    if (!own && bomb.exp_tms > 0 && bomb.exp_tms - view.tms > skill_.foresight_ms) continue;
    feared.push_back(bomb);
  }
  return feared;
}

Walkable BotBrain::open_tiles(const BotView& view, rules::Tile start, bool round_others) const {
  Walkable open{};
  for (int y = 0; y < rules::map_size_y; ++y)
    for (int x = 0; x < rules::map_size_x; ++x) open[y][x] = view.blocks[y][x] == rules::empty_block;
  const auto close = [&](rules::Tile t) {
    if (rules::in_grid(t)) open[t.y][t.x] = false;
  };
  for (const SeenBomb& bomb : view.bombs) close(bomb.tile);
  for (rules::Tile t : view.falling_blocks) close(t);
  // Another player may drop a bomb where it stands and shut the way: the
  // way out of a bomb's cross does not go past another player.
  if (round_others)
    for (const SeenPlayer& other : view.opponents) close(tile_at(other.position));
  if (rules::in_grid(start)) open[start.y][start.x] = true;
  return open;
}

RouteStart BotBrain::route_start(const BotView& view) const {
  RouteStart start;
  start.tile = tile_at(view.own_target);
  start.tile_ms = tile_time_ms(view.own_speed);
  const double distance = std::hypot(view.own_target.x - view.own_position.x, view.own_target.y - view.own_position.y);
  start.tms = view.tms + static_cast<int64_t>(distance / rules::block_size * static_cast<double>(start.tile_ms));
  start.max_tiles = skill_.search_tiles;
  start.margin_ms = skill_.safety_margin_ms;
  return start;
}

bool BotBrain::has_way_out(const BotView& view, std::vector<SeenBomb> bombs, const Walkable& open,
                           const RouteStart& start) const {
  bombs.push_back(SeenBomb{view.own_id, start.tile, view.own_reach, view.tms + view.bomb_fuse_ms, false});
  const BlastMap blasts(view.blocks, bombs, skill_.sees_chain_reactions, view.flames);
  const RouteMap routes(open, blasts, start);
  return !routes.safe_tiles().empty();
}

double BotBrain::bombing_value(const BotView& view, rules::Tile at) const {
  double value = 0;
  for (const rules::Tile& t : blast_tiles(view.blocks, at, view.own_reach)) {
    if (rules::is_light_block(rules::cell(view.blocks, t))) value += 2;
    for (const SeenPlayer& other : view.opponents)
      if (tile_at(other.position) == t) value += 5 * skill_.aggression;
  }
  return value;
}

int BotBrain::players_shut_in(const BotView& view, const std::vector<SeenBomb>& bombs, const Walkable& open,
                              rules::Tile at) const {
  std::vector<SeenBomb> with_drop = bombs;
  with_drop.push_back(SeenBomb{view.own_id, at, view.own_reach, view.tms + view.bomb_fuse_ms, false});
  const BlastMap blasts(view.blocks, with_drop, true, view.flames);
  Walkable for_them = open;
  for_them[at.y][at.x] = false;
  int shut_in = 0;
  for (const SeenPlayer& other : view.opponents) {
    const rules::Tile there = tile_at(other.position);
    if (!rules::in_grid(there) || !blasts.burns_from(there, view.tms)) continue;
    RouteStart start;
    start.tile = there;
    start.tms = view.tms;
    start.tile_ms = tile_time_ms(6);
    start.max_tiles = 12;
    start.margin_ms = 0;
    for_them[there.y][there.x] = true;
    if (RouteMap(for_them, blasts, start).safe_tiles().empty()) ++shut_in;
  }
  return shut_in;
}

double BotBrain::goal_value(const BotView& view, rules::Tile tile, double steps) const {
  double value = 0;
  for (const SeenPack& pack : view.packs)
    if (pack.tile == tile) value = std::max(value, pack_value(pack.kind) - steps);
  if (view.can_drop_bomb) {
    const double bombing = bombing_value(view, tile);
    if (bombing > 0) value = std::max(value, 3 + bombing - 0.8 * steps);
  }
  // Closer to the others to hunt them, when nothing else is near.
  if (!view.opponents.empty()) {
    int nearest = 1000;
    for (const SeenPlayer& other : view.opponents) nearest = std::min(nearest, manhattan(tile, tile_at(other.position)));
    value += skill_.aggression * 0.15 * std::max(0, 12 - nearest);
  }
  if (view.sudden_death) value += 2.5 * ring_of(tile);
  return value;
}

bool BotBrain::reckless_here(const BotView& view, rules::Tile tile) {
  // One slip per place and while: a player standing in a dead end does not
  // think again every step about dropping a bomb there.
  if (last_reckless_roll_ && last_reckless_roll_->first == tile && view.tms - last_reckless_roll_->second < 5000)
    return false;
  last_reckless_roll_ = std::make_pair(tile, view.tms);
  return chance(skill_.reckless_drop_rate);
}

BotIntent BotBrain::decide(const BotView& view) {
  BotIntent intent;
  if (!view.match_running || !view.own_playing) {
    intent.reason = "waiting";
    return intent;
  }
  const std::vector<SeenBomb> feared = feared_bombs(view);
  const rules::Tile here = tile_at(view.own_position);
  const rules::Tile heading = tile_at(view.own_target);
  // Between two tiles the walk goes on to the tile it heads for; the
  // decisions below are taken from there.
  if (!(here == heading)) {
    intent.walk = direction_between(here, heading);
    intent.reason = "walking";
    return intent;
  }
  const RouteStart start = route_start(view);
  const Walkable open = open_tiles(view, start.tile);
  const BlastMap blasts(view.blocks, feared, skill_.sees_chain_reactions, view.flames);
  const RouteMap routes(open, blasts, start);

  const auto walk_to = [&](rules::Tile first_step, const char* reason) {
    if (!(first_step == start.tile)) intent.walk = direction_between(start.tile, first_step);
    intent.reason = reason;
    return intent;
  };

  if (!routes.safe_now()) {
    // Out of the flames' way: the soonest reached tile no flame will reach.
    if (!routes.safe_tiles().empty()) return walk_to(routes.first_step_to(routes.safe_tiles().front()), "escape");
    // With no way round the others, a way past them: figures do not block.
    const RouteMap past_others(open_tiles(view, start.tile, false), blasts, start);
    if (!past_others.safe_tiles().empty())
      return walk_to(past_others.first_step_to(past_others.safe_tiles().front()), "escape");
    // No safe tile: the one whose first flame comes latest.
    rules::Tile best = start.tile;
    int64_t latest = blasts.first_flame(start.tile).value_or(0);
    for (const rules::Tile& t : past_others.reached_tiles()) {
      const int64_t first = blasts.first_flame(t).value_or(INT64_MAX);
      if (first > latest) {
        latest = first;
        best = t;
      }
    }
    return walk_to(past_others.first_step_to_visit(best), "cornered");
  }

  const double arrived = std::hypot(view.own_target.x - view.own_position.x, view.own_target.y - view.own_position.y);
  const bool centred = arrived <= view.own_speed;
  // A drop that leaves another player no way out, the best there is.
  if (centred && view.can_drop_bomb && skill_.sees_traps && !view.opponents.empty() &&
      players_shut_in(view, feared, open, start.tile) > 0 && has_way_out(view, feared, open, start)) {
    intent.drop_bomb = true;
    intent.reason = "shut in";
    return intent;
  }
  if (centred && view.can_drop_bomb && bombing_value(view, start.tile) > 0) {
    if (has_way_out(view, feared, open, start) || reckless_here(view, start.tile)) {
      intent.drop_bomb = true;
      intent.reason = "bomb";
      return intent;
    }
  }
  if (centred && view.can_lay_trap) {
    for (const SeenPlayer& other : view.opponents) {
      const int distance = manhattan(start.tile, tile_at(other.position));
      if (distance >= 1 && distance <= 4 && chance(0.05)) {
        intent.lay_trap = true;
        intent.reason = "trap";
        return intent;
      }
    }
  }

  rules::Tile goal = start.tile;
  double best = goal_value(view, start.tile, 0);
  for (const rules::Tile& t : routes.safe_tiles()) {
    const double value = goal_value(view, t, routes.distance_to(t));
    if (value > best + 0.01) {
      best = value;
      goal = t;
    }
  }
  const bool pack_goal = std::any_of(view.packs.begin(), view.packs.end(), [&](const SeenPack& p) { return p.tile == goal; });
  return walk_to(routes.first_step_to(goal), goal == start.tile ? "idle" : pack_goal ? "pack" : "goal");
}

}  // namespace boomgrid::bot
