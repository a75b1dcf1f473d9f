/*
 * Turns the live match state into a BotView, a snapshot the bot can read without touching the
 * game. Match-wide facts come first, then the opponents, then the bot's own figures. Player
 * positions and the dead and spectator flags come from the shared table under per-player keys,
 * while bombs, flames and limits come from the match fields.
 */
#include "client/bot/arena_eyes.h"

#include <algorithm>

#include "client/match/rules/bombs.h"
#include "client/match/wire_values.h"
#include "client/shell/game_root.h"

namespace boomgrid::bot {
namespace {

rules::Point table_point(const SharedTable& table, int id, std::string_view x, std::string_view y) {
  return {table_number(table, pl(id, x)), table_number(table, pl(id, y))};
}

bool in_play(const GameRoot& game, int id) {
  const MatchFields& fields = game.match.fields;
  const auto slot = static_cast<size_t>(id);
  // The range test must stay ahead of the array reads: a negative id cast to size_t becomes a huge
  // index, and short-circuiting keeps it from being used.
  if (id < 0 || id > max_player_id || !fields.online_players_array[slot] || !fields.created_player_array[slot])
    return false;
  const SharedTable& table = game.kit.shared_table;
  return !table_is_one(table, pl(id, "dead")) && !table_is_one(table, pl(id, "spectator"));
}

}  // namespace

BotView look_at_match(const GameRoot& game) {
  BotView view;
  const MatchFields& fields = game.match.fields;
  const SharedTable& table = game.kit.shared_table;
  const CombatFields& combat = fields.combat;
  view.tms = static_cast<int64_t>(table_number(table, "tms"));
  // A running state alone is not enough: the view also needs a positive match time and no sync
  // error on display.
  view.match_running = fields.state.game_state == rules::GameState::running && view.tms > 0 && !fields.sync_error_shown;
  view.sudden_death = combat.sudden_death.sudden_death_block_count > 0;
  view.blocks = fields.block_array_previous;
  for (const rules::Bomb& bomb : combat.bomb_field.bombs)
    view.bombs.push_back({bomb.player_id, bomb.tile, bomb.exp_size, bomb.exp_tms, bomb.is_trap()});
  // Must follow the assignment of view.tms. The limit is inclusive, so a flame exactly
  // flame_burn_ms old is still reported.
  for (const rules::FlameMark& flame : combat.bomb_field.recent_flames)
    if (flame.tms >= view.tms - flame_burn_ms) view.flames.push_back({flame.tile, flame.tms});
  for (const FallingBlockFigure& falling : combat.falling_block_array) view.falling_blocks.push_back(falling.block.tile);
  for (const PackFigure& pack : combat.bonus_pack_array) view.packs.push_back({pack.pack.tile, pack.pack.kind});

  const int plid = game.kit.plid;
  for (int id = 1; id <= max_player_id; ++id)
    if (id != plid && in_play(game, id)) view.opponents.push_back({id, table_point(table, id, "x", "y")});

  const MatchIdentity me = game.match_host->identity();
  const MatchTuning tuning = game.match_host->tuning();
  view.own_id = plid;
  view.own_playing = in_play(game, plid);
  view.own_position = table_point(table, plid, "x", "y");
  view.own_target = table_point(table, plid, "xtg", "ytg");
  view.own_speed = fields.own_speed.my_speed;
  // A negative range_buff cannot push the reach below 1, nor a large one above max_bomb_reach.
  view.own_reach = std::clamp(combat.own.my_bomb_exp_size + me.range_buff, 1, rules::max_bomb_reach);
  view.can_drop_bomb = combat.own.my_active_bomb_number < combat.own.my_bomb_limit;
  // A trap is offered only while none of the player's own is active.
  view.can_lay_trap = combat.own.my_traps_enabled && combat.own.my_active_trap_number == 0;
  view.bomb_fuse_ms = static_cast<int64_t>(tuning.bomb_exp_time);
  return view;
}

}  // namespace boomgrid::bot
