/*
 * Keeps the life of bombs and traps: building an own drop and its message, reading a received one,
 * placing it in the ordered list and exploding it. `run_bombs` walks that list by the shared clock
 * and hands each explosion to `check_destroyed_blocks`, which changes the grid, sets off other
 * bombs and tests the own player. Bombs, waiting trap triggers and remembered flames share one
 * `BombField`, so an explosion can affect bombs later in the same walk as well as bombs whose
 * messages arrive afterwards.
 */
#include "bombs.h"

#include <algorithm>
#include <charconv>

#include "client/match/rules/match_variables.h"

namespace boomgrid::rules {
namespace {

struct FlameDirection {
  int dx;
  int dy;
  int rotation;
};
// This order decides the order of flames, bonus packs and set-off bombs in the report.
constexpr FlameDirection flame_directions[] = {{0, 1, 270}, {1, 0, 180}, {0, -1, 90}, {-1, 0, 0}};

constexpr int flame_straight = 1;
constexpr int flame_center = 2;

// The x pair has to come first, because `BombMessages` starts a new bomb with it. A trap has no
// explosion time yet and sends its id in that place; the leading "-" shows the reader which one it
// is.
std::string bomb_message(int plid, const Bomb& bomb) {
  const std::string exptms = bomb.is_trap() ? bomb.trap_id : std::to_string(bomb.exp_tms);
  std::string text = wire_pair(player_variable(plid, "bombx"), std::to_string(bomb.tile.x));
  text += wire_pair(player_variable(plid, "bomby"), std::to_string(bomb.tile.y));
  text += wire_pair(player_variable(plid, "bombexpsize"), std::to_string(bomb.exp_size));
  text += wire_pair(player_variable(plid, "bombtype"), std::to_string(bomb.bomb_type));
  text += wire_pair(player_variable(plid, "bombexptms"), exptms);
  return text;
}

// Looks the suffix up under player 1, whose entry stands for the same value of every player. The
// number must fill the whole text, so "12a" is refused instead of being read as 12.
std::optional<int64_t> checked_whole(std::string_view suffix, std::string_view value) {
  const std::optional<VariableName> name = find_match_variable(player_variable(1, suffix));
  if (!name || !match_value_ok(*name->variable, value)) return std::nullopt;
  int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  return number;
}

void hit_test(OwnHitTarget* own, Tile tile, int killer, std::vector<OwnHit>& own_hits) {
  if (!own) return;
  const HitResult result = check_if_i_got_hit(*own, tile);
  if (result != HitResult::none) own_hits.push_back({result, killer});
}

// Bombs on a flame's tile go off at their next processing; traps nobody has
// stepped on yet are triggered; a trap already counting down keeps its fuse.
void set_off_bombs_on(BombField& field, Tile tile, ExplosionReport& report) {
  for (Bomb& other : field.bombs) {
    if (other.tile != tile) continue;
    if (!other.is_trap()) {
      other.exp_tms = explode_at_next_processing;
    } else if (!other.armed()) {
      // Only notes the trigger; `run_bombs` sets the fuse when its walk reaches the trap, in this
      // step if the trap comes later in the list, otherwise in the next.
      field.trigger_trap(other.trap_id);
      report.triggered_traps.push_back({other.trap_id, other.player_id});
    }
  }
}

}  // namespace

void BombField::trigger_trap(std::string_view trap_id) {
  for (const Bomb& bomb : bombs)
    if (bomb.is_trap() && bomb.armed() && bomb.trap_id == trap_id) return;
  if (std::find(trap_triggers.begin(), trap_triggers.end(), trap_id) == trap_triggers.end())
    trap_triggers.emplace_back(trap_id);
}

void remove_all_bombs(BombField& field) {
  field.bombs.clear();
  field.trap_triggers.clear();
  field.recent_flames.clear();
}

void create_bomb(BombField& field, Bomb bomb, int64_t bomb_exp_time) {
  // With an explosion time of 12000 and a fuse of 2000 the bomb was dropped at 10000: a flame on
  // its tile at 10500 sets it off, one at 9900 was gone before it lay there. Bombs already set off
  // and traps skip the test.
  if (!bomb.is_trap() && bomb.exp_tms > explode_at_next_processing) {
    const int64_t dropped_at = bomb.exp_tms - bomb_exp_time;
    for (const FlameMark& flame : field.recent_flames)
      if (flame.tile == bomb.tile && flame.tms >= dropped_at) bomb.exp_tms = explode_at_next_processing;
  }
  // Trap ids compare as text, so "-10" comes before "-9"; what matters is that every client gets
  // the same answer, not the numeric order.
  const auto drop_order = [](const Bomb& a, const Bomb& b) {
    if (a.is_trap() != b.is_trap()) return !a.is_trap();
    if (a.is_trap()) return a.trap_id < b.trap_id;
    if (a.exp_tms != b.exp_tms) return a.exp_tms < b.exp_tms;
    return a.player_id < b.player_id;
  };
  const auto place = std::upper_bound(field.bombs.begin(), field.bombs.end(), bomb, drop_order);
  field.bombs.insert(place, std::move(bomb));
}

// Account -42, counter 3 and random 7 give "-4237". `bomb_from_message` refuses a trap whose id
// lacks the leading "-".
std::string make_trap_id(int64_t account_id, int64_t trap_counter, int random_0_to_999) {
  const int64_t account = account_id < 0 ? -account_id : account_id;
  const int64_t counter = trap_counter < 0 ? 0 : trap_counter;
  const int random = std::clamp(random_0_to_999, 0, 999);
  std::string id = "-";
  id += std::to_string(account);
  id += std::to_string(counter);
  id += std::to_string(random);
  return id;
}

BombDrop create_my_bomb(OwnPlayerState& own, int type, const DropContext& context) {
  BombDrop drop;
  // The first reason that applies is the one reported, and a refusal leaves `own` untouched. The
  // clock comes first because the fuse of a bomb is counted from `tms`.
  if (context.tms == 0) drop.refusal = DropRefusal::clock_unknown;
  else if (type == bomb_type_bomb && own.my_active_bomb_number >= own.my_bomb_limit) drop.refusal = DropRefusal::bomb_limit;
  else if (type == bomb_type_trap && !own.my_traps_enabled) drop.refusal = DropRefusal::traps_disabled;
  else if (type == bomb_type_trap && own.my_active_trap_number >= 1) drop.refusal = DropRefusal::trap_limit;
  else if (context.bomb_message_waiting) drop.refusal = DropRefusal::message_waiting;
  if (drop.refusal != DropRefusal::none) return drop;

  Bomb& bomb = drop.bomb;
  bomb.player_id = context.plid;
  bomb.tile = context.own_tile;
  // The sum is held between 1 and the longest line, so a negative buff still leaves a reach of one
  // tile.
  bomb.exp_size = std::clamp(own.my_bomb_exp_size + context.my_kind_range_buff, 1, max_bomb_reach);
  bomb.bomb_type = type == bomb_type_trap ? bomb_type_trap : bomb_type_bomb;
  if (bomb.is_trap()) {
    bomb.trap_id = make_trap_id(context.account_id, own.my_trap_id_counter, context.trap_random);
    // Moves on after the id is made, so the next trap's id is built from a new number.
    ++own.my_trap_id_counter;
    ++own.my_active_trap_number;
  } else {
    bomb.exp_tms = context.tms + context.bomb_exp_time;
    ++own.my_active_bomb_number;
  }
  drop.bomb_transfer_data = bomb_message(context.plid, bomb);
  return drop;
}

std::optional<Bomb> bomb_from_message(int owner, std::string_view bombx, std::string_view bomby,
                                      std::string_view bombexpsize, std::string_view bombexptms,
                                      std::string_view bombtype) {
  const std::optional<int64_t> x = checked_whole("bombx", bombx);
  const std::optional<int64_t> y = checked_whole("bomby", bomby);
  const std::optional<int64_t> reach = checked_whole("bombexpsize", bombexpsize);
  const std::optional<int64_t> type = checked_whole("bombtype", bombtype);
  if (!x || !y || !reach || !type) return std::nullopt;
  Bomb bomb{.player_id = owner,
            .tile = {static_cast<int>(*x), static_cast<int>(*y)},
            .exp_size = static_cast<int>(*reach),
            .exp_tms = 0,
            .trap_id = "",
            .bomb_type = static_cast<int>(*type)};
  if (bomb.is_trap()) {
    const std::optional<VariableName> name = find_match_variable(player_variable(1, "bombexptms"));
    if (!bombexptms.starts_with('-') || !match_value_ok(*name->variable, bombexptms)) return std::nullopt;
    bomb.trap_id = std::string(bombexptms);
    return bomb;
  }
  const std::optional<int64_t> exp_tms = checked_whole("bombexptms", bombexptms);
  // A time of 0 would mean "no fuse" to `armed`, and only traps are given one later, so such a
  // bomb would lie there forever.
  if (!exp_tms || *exp_tms < 1) return std::nullopt;
  bomb.exp_tms = *exp_tms;
  return bomb;
}

// Changes `own` itself, so later tests in the same step see the result: with a shield and two
// explosions over the tile, the first uses up the shield and the second kills. After a death,
// further flames find `playing` false and report nothing.
HitResult check_if_i_got_hit(OwnHitTarget& own, Tile tile) {
  if (!own.match_running || !own.playing || own.tile != tile) return HitResult::none;
  if (own.shield) {
    own.shield = false;
    return HitResult::shield_used;
  }
  own.playing = false;
  return HitResult::killed;
}

void check_destroyed_blocks(BombField& field, BlockGrid& grid, const Bomb& bomb, ExplosionReport& report,
                            OwnHitTarget* own, std::vector<OwnHit>& own_hits) {
  report.flames.push_back({bomb.tile, 0, flame_center});
  report.fire_balls.push_back(bomb.tile);
  hit_test(own, bomb.tile, bomb.player_id, own_hits);
  const int reach = std::clamp(bomb.exp_size, 1, max_bomb_reach);
  for (const FlameDirection& direction : flame_directions) {
    for (int s = 1; s <= reach; ++s) {
      const Tile t{bomb.tile.x + direction.dx * s, bomb.tile.y + direction.dy * s};
      if (!in_grid(t)) break;
      // Comes before the look at the block, so a bomb on a block's tile is set off even though the
      // flame stops there.
      set_off_bombs_on(field, t, report);
      int& code = cell(grid, t);
      if (code == heavy_block) break;
      report.flames.push_back({t, direction.rotation, flame_straight});
      if (is_light_block(code)) {
        report.fire_balls.push_back(t);
        // The code carries the pack's kind as its distance from `bonus_tiles_start`, so it has to
        // be read before the cell is emptied.
        if (code > bonus_tiles_start) report.bonus_packs.push_back({t, code - bonus_tiles_start});
        // Emptied at once: a later explosion in the same step passes through this tile instead of
        // stopping at the block.
        code = empty_block;
        ++report.blocks_destroyed;
        // Leaves before the hit test, so the tile of a destroyed block does not hit the own
        // player.
        break;
      }
      hit_test(own, t, bomb.player_id, own_hits);
    }
  }
}

BombStepReport run_bombs(BombField& field, BlockGrid& grid, int64_t tms, OwnPlayerState& own_counters,
                         OwnHitTarget* own) {
  BombStepReport report;
  // A mark from 1000 is still kept at 4000 and goes at 4001.
  std::erase_if(field.recent_flames, [tms](const FlameMark& mark) { return mark.tms < tms - recent_flame_window_ms; });
  for (size_t i = 0; i < field.bombs.size();) {
    Bomb& bomb = field.bombs[i];
    if (bomb.armed()) {
      // The time must have passed, not just been reached: a bomb due at 5000 explodes in the first
      // step with `tms` 5001 or more.
      if (tms > bomb.exp_tms) {
        const Bomb exploding = bomb;
        ExplosionReport& explosion = report.explosions.emplace_back();
        explosion.owner = exploding.player_id;
        explosion.bomb_type = exploding.bomb_type;
        explosion.tile = exploding.tile;
        check_destroyed_blocks(field, grid, exploding, explosion, own, report.own_hits);
        // Marks carry the time of this step, which `create_bomb` compares with the drop time of
        // bombs that arrive late.
        for (const Flame& flame : explosion.flames) field.recent_flames.push_back({flame.tile, tms});
        report.grid_changed = report.grid_changed || explosion.blocks_destroyed > 0;
        if (own && exploding.player_id == own->plid) {
          int& count = exploding.is_trap() ? own_counters.my_active_trap_number : own_counters.my_active_bomb_number;
          count = std::max(0, count - 1);
        }
        field.bombs.erase(field.bombs.begin() + static_cast<std::ptrdiff_t>(i));
        // Skips `++i`, because the erase moved the next bomb to index `i`. In a list A, B, C where
        // B's flames reach both others, C is processed now and explodes in this step, while A
        // waits for the next.
        continue;
      }
      // A trap triggered at 10000 is due at 11200 and begins ticking once `tms` is over 10200.
      if (!bomb.ticking && tms > bomb.exp_tms - bomb_tick_ms) {
        bomb.ticking = true;
        report.ticking_changed = true;
      }
    } else if (bomb.is_trap()) {
      const auto trigger = std::find(field.trap_triggers.begin(), field.trap_triggers.end(), bomb.trap_id);
      if (trigger != field.trap_triggers.end()) {
        // The trigger is used up as the fuse starts; one without a trap here stays in the list
        // until its trap arrives or `remove_all_bombs` clears it.
        field.trap_triggers.erase(trigger);
        bomb.exp_tms = tms + trap_explosion_time;
      }
    }
    ++i;
  }
  return report;
}

}  // namespace boomgrid::rules
