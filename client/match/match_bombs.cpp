// Bombs and traps on this client: the own drops, the bombs that arrive in
// the other players' messages, the fuses of the match loop's bomb step with
// their figures, sounds and the blocks they destroy, the own player's hits,
// deaths as this client sees them with the score they earn the survivors,
// and the crown for the last one standing. The rules are client/match/rules;
// this shows their results and moves them through the table.
#include <algorithm>
#include <cmath>

#include "client/match/match.h"
#include "client/match/rules/bombs.h"
#include "client/match/wire_values.h"

namespace boomgrid {
namespace {

int64_t whole(double value) { return value == value ? static_cast<int64_t>(value) : 0; }

bool same_bomb(const rules::Bomb& a, const rules::Bomb& b) {
  return a.player_id == b.player_id && a.tile == b.tile && a.bomb_type == b.bomb_type &&
         (a.is_trap() ? a.trap_id == b.trap_id : true);
}

}  // namespace

void Match::start_combat_match() {
  rules::SpeedRules speed;
  speed.my_kind_speed_buff = host_.identity().speed_buff;
  rules::start_new_game(fields.combat.own, speed);
  fields.combat.own.speed = fields.own_speed;
  host_.start_score_guard();
  if (!fields.combat.crown_protection_started) {
    fields.combat.crown_protection_started = true;
    host_.start_crown_protection();
  }
  SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  // The shield stays across match starts until it absorbs a hit.
  set_table(table, pl(plid, "shld"), fields.combat.own.shield ? 1.0 : 0.0);
  set_table(table, pl(plid, "invisibility"), fields.combat.own.invisible ? 1.0 : 0.0);
  for (int id = 1; id <= max_player_id; ++id) remove_sprint_effect(id);
  reset_gui_powerup_icons_holder();
}

rules::OwnHitTarget Match::own_hit_target() const {
  const SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  const auto slot = static_cast<size_t>(std::clamp(plid, 0, max_player_id));
  const DisplayPtr figure = fields.player_array[slot].lock();
  rules::OwnHitTarget own;
  own.plid = plid;
  own.tile = own_tile();
  own.playing = figure != nullptr && !table_is_one(table, pl(plid, "dead")) &&
                !table_is_one(table, pl(plid, "spectator"));
  own.shield = table_is_one(table, pl(plid, "shld"));
  // Once this client sees the match over, nothing the own player meets can
  // change its end: it is no longer hit while the outcome settles.
  own.match_running = fields.state.game_state == rules::GameState::running && !fields.match_end.settling();
  return own;
}

void Match::create_my_bomb(int type) {
  const SharedTable& table = host_.table();
  const MatchIdentity me = host_.identity();
  rules::DropContext context;
  context.plid = me.plid;
  context.tms = whole(table_number(table, "tms"));
  context.own_tile = own_tile();
  context.my_kind_range_buff = me.range_buff;
  context.bomb_exp_time = whole(host_.tuning().bomb_exp_time);
  context.account_id = me.account_id;
  context.trap_random = static_cast<int>(host_.random_fraction() * 1000);
  context.bomb_message_waiting = !fields.queue.bomb_transfer_data.empty();
  const rules::BombDrop drop = rules::create_my_bomb(fields.combat.own, type, context);
  if (drop.refusal != rules::DropRefusal::none) return;
  create_bomb(drop.bomb);
  fields.queue.bomb_transfer_data = drop.bomb_transfer_data;
  fields.transfer.instant_transfer = true;
  trigger_badge("bombs_placed", 1);
}

void Match::create_bomb(const rules::Bomb& bomb) {
  rules::create_bomb(fields.combat.bomb_field, bomb, whole(host_.tuning().bomb_exp_time));
  DisplayObject* bg = arena();
  if (bg == nullptr) return;
  DisplayPtr figure = host_.create_symbol("bomb_figure", "bomb");
  if (!figure) return;
  const rules::Point centre = rules::centre_of(bomb.tile);
  figure->x = static_cast<float>(centre.x);
  figure->y = static_cast<float>(centre.y);
  figure->goto_and_stop(bomb.bomb_type);
  fields.combat.bomb_object_array.push_back({bomb, figure->handle()});
  bg->add_child(std::move(figure));
}

// Every bomb message of player `id` since its last step, in order; the
// table's copy of the last one is not read, since a second message within
// one step would have replaced the first there.
void Match::listen_for_bomb(int id) {
  set_table(host_.table(), pl(id, "bombx"), std::string());
  for (const std::optional<rules::Bomb>& bomb : fields.bomb_messages.take(id)) {
    if (!bomb) {
      host_.trace("A bomb message outside the variables' ranges was refused");
      continue;
    }
    create_bomb(*bomb);
  }
}

void Match::run_bombs() {
  SharedTable& table = host_.table();
  const int64_t tms = whole(table_number(table, "tms"));
  rules::BombField& field = fields.combat.bomb_field;
  // Trap triggers others sent (and this client's walking test wrote) wait in
  // the table; the field keeps them until their trap is there.
  for (auto entry = table.lower_bound("trap"); entry != table.end() && entry->first.starts_with("trap"); ++entry) {
    const std::string_view name = entry->first;
    if (!name.ends_with("triggered") || entry->second != "1") continue;
    field.trigger_trap(name.substr(4, name.size() - 4 - 9));
    entry->second.clear();
  }
  rules::OwnHitTarget own = own_hit_target();
  fields.combat.own.speed = fields.own_speed;
  const rules::BombStepReport report = rules::run_bombs(field, fields.block_array, tms, fields.combat.own, &own);
  const int plid = host_.identity().plid;
  for (const rules::ExplosionReport& explosion : report.explosions) {
    play_explosion_sound();
    for (const rules::Tile& tile : explosion.fire_balls) create_explosion(tile);
    for (const rules::Flame& flame : explosion.flames) create_flame(flame);
    for (const rules::BonusPackDrop& drop : explosion.bonus_packs) create_bonuspack(drop.tile, drop.kind);
    if (explosion.owner == plid)
      for (int i = 0; i < explosion.blocks_destroyed; ++i) trigger_badge("blocks_destroyed", 1);
    for (const rules::TriggeredTrap& trap : explosion.triggered_traps)
      if (trap.owner == plid) fields.queue.transfer_trap_trigger_data += "&trap" + trap.trap_id + "triggered=1";
    // The bomb's figure leaves with it.
    auto& figures = fields.combat.bomb_object_array;
    const auto gone = std::find_if(figures.begin(), figures.end(), [&](const BombFigure& figure) {
      return figure.bomb.player_id == explosion.owner && figure.bomb.tile == explosion.tile &&
             figure.bomb.bomb_type == explosion.bomb_type;
    });
    if (gone != figures.end()) {
      if (DisplayPtr figure = gone->figure.lock()) figure->remove_from_parent();
      figures.erase(gone);
    }
  }
  for (const rules::OwnHit& hit : report.own_hits) own_hit(hit);
  if (report.grid_changed) draw_block_array();
  // Ticking and armed looks follow the bombs still lying.
  for (BombFigure& shown : fields.combat.bomb_object_array) {
    DisplayPtr figure = shown.figure.lock();
    if (!figure) continue;
    for (const rules::Bomb& bomb : field.bombs) {
      if (!same_bomb(bomb, shown.bomb)) continue;
      if (DisplayObject* tick = figure->find(bomb.is_trap() ? "trap_look" : "bomb_tick"))
        tick->goto_and_stop(bomb.is_trap() ? (bomb.armed() ? 2 : 1) : (bomb.ticking ? 2 : 1));
      break;
    }
  }
  sudden_death_hit_checks();
  bonuspack_step();
}

void Match::remove_all_bombs() {
  for (BombFigure& shown : fields.combat.bomb_object_array)
    if (DisplayPtr figure = shown.figure.lock()) figure->remove_from_parent();
  fields.combat.bomb_object_array.clear();
  rules::remove_all_bombs(fields.combat.bomb_field);
}

// The trap button shows only with the trap power-up, greyed while the own trap lies.
void Match::handle_trap_gui() {
  DisplayObject* trap = find("gui_drop_trap");
  if (trap == nullptr) return;
  trap->visible = fields.combat.own.my_traps_enabled;
  trap->alpha = fields.combat.own.my_active_trap_number > 0 ? 0.3f : 1.0f;
}

void Match::own_hit(const rules::OwnHit& hit) {
  SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  if (hit.result == rules::HitResult::shield_used) {
    set_table(table, pl(plid, "shld"), 0.0);
    fields.combat.own.shield = false;
    return;
  }
  if (hit.result != rules::HitResult::killed) return;
  kill_player(plid, hit.killer);
}

void Match::kill_player(int id) { kill_player(id, static_cast<int>(table_number(host_.table(), pl(id, "killedby")))); }

void Match::kill_player(int id, int killer) {
  if (id < 1 || id > max_player_id) return;
  SharedTable& table = host_.table();
  const auto slot = static_cast<size_t>(id);
  DisplayPtr figure = fields.player_array[slot].lock();
  if (!figure || !figure->visible || table_is_one(table, pl(id, "spectator"))) return;
  host_.show_system_chat("Player " + table_text(table, pl(id, "name")) + " has exploded.");
  create_explosion(rules::tile_of(figure->x, figure->y));
  figure->visible = false;
  if (DisplayPtr tag = fields.name_tag_array[slot].lock()) tag->visible = false;
  remove_sprint_effect(id);
  const int plid = host_.identity().plid;
  if (id == plid) {
    fields.queue.death_transfer_data = "&" + pl(plid, "killedby") + "=" + std::to_string(killer);
    set_table(table, pl(plid, "killedby"), static_cast<double>(killer));
    set_table(table, pl(plid, "dead"), 1.0);
    // The death's stamp is the moment of its message, which decides the
    // match's end on every client: it goes out in this step. Its badges are
    // counted once the death is known to count (a winner's does not).
    fields.transfer.instant_transfer = true;
    fields.own_death_killer = killer;
    return;
  }
  const auto own_slot = static_cast<size_t>(std::clamp(plid, 0, max_player_id));
  const DisplayPtr own_figure = fields.player_array[own_slot].lock();
  const bool own_playing = own_figure != nullptr && own_figure->visible && !table_is_one(table, pl(plid, "dead")) &&
                           !table_is_one(table, pl(plid, "spectator"));
  // Every player still standing when another goes out scores for it; the
  // own player who died here before that death reached it, but later by the
  // stamps, was still standing then.
  if (!own_playing && !own_outlived(id)) return;
  const double points = host_.award_kill(table_number(table, pl(id, "level_cip")));
  if (points > 0) {
    set_text("txt_my_match_score", host_.lang("score") + ": " + wire_text(host_.match_score()));
    const double shown = points - host_.identity().prize_buff;
    bonus_popup(plid, "+" + wire_text(shown) + " " + host_.lang("score") + "!");
  }
  if (static_cast<int>(table_number(table, pl(id, "killedby"))) == plid) {
    set_table(table, pl(id, "killedby"), 0.0);
    trigger_badge("kill", 1);
  }
}

void Match::crown_last_man_standing(bool crown) {
  const SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  for (int id = 1; id <= max_player_id; ++id) {
    const auto slot = static_cast<size_t>(id);
    if (!fields.online_players_array[slot]) continue;
    DisplayPtr figure = fields.player_array[slot].lock();
    if (!figure) {
      if (!crown) host_.trace("minor_error, couldn't decrown player " + std::to_string(id));
      continue;
    }
    DisplayObject* winner = figure->find("animation_match_winner");
    if (!crown) {
      if (winner != nullptr) winner->goto_and_stop(1);
      continue;
    }
    // The crown goes to those the match's end left standing, alike on every
    // client (match_end.cpp); a winner's later death does not count.
    const std::optional<rules::MatchOutcome>& outcome = fields.match_end.outcome();
    const bool standing = outcome && std::find(outcome->winners.begin(), outcome->winners.end(), id) != outcome->winners.end();
    if (!standing || table_is_one(table, pl(id, "spectator"))) continue;
    if (id == plid) {
      if (!host_.award_crown()) continue;
      set_text("txt_my_match_score", host_.lang("score") + ": " + wire_text(host_.match_score()));
      trigger_badge("matches_won", 1);
    }
    if (winner == nullptr) {
      DisplayPtr animation = host_.create_symbol("animation_match_winner", "animation_match_winner");
      if (!animation) continue;
      winner = animation.get();
      figure->add_child(std::move(animation));
    }
    winner->goto_and_play(2);
  }
}


}  // namespace boomgrid
