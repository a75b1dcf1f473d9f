#include "tests/simulation/agreement/match_ledger.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "client/match/rules/map_text.h"
#include "client/match/rules/match_clock.h"
#include "client/match/rules/match_digest.h"
#include "client/match/wire_values.h"
#include "client/shell/game_root.h"

namespace boomgrid::agreement {
namespace {

constexpr int max_players = 4;

bool in_running_match(GameRoot& game) {
  const MatchFields& fields = game.match.fields;
  return game.current_screen() == Screen::match && fields.state.game_state == rules::GameState::running &&
         fields.state.match_start_timer > 0;
}

bool crowned(GameRoot& game, int plid) {
  DisplayObject* winner =
      game.stage().root().find_path("bg.player_" + std::to_string(plid) + ".animation_match_winner");
  return winner != nullptr && winner->is_playing();
}

// Presence on the arena: the fuse changes when a flame sets a bomb off.
std::tuple<int, int, int, int, std::string> lying(const BombKey& key) {
  return {key.owner, key.x, key.y, key.type, key.trap_id};
}

BombKey key_of(const rules::Bomb& bomb) {
  return {bomb.player_id, bomb.tile.x, bomb.tile.y, bomb.bomb_type, bomb.is_trap() ? 0 : bomb.exp_tms, bomb.trap_id};
}

std::string describe(const BombKey& key) {
  std::ostringstream text;
  text << (key.type == rules::bomb_type_trap ? "trap " + key.trap_id : "bomb") << " of player " << key.owner << " at ("
       << key.x << "," << key.y << ") fuse " << key.fuse;
  return text.str();
}

std::string describe(const PackKey& key) {
  return "pack kind " + std::to_string(key.kind) + " at (" + std::to_string(key.x) + "," + std::to_string(key.y) + ")";
}

std::string list(const std::set<int>& ids) {
  std::string text = "{";
  for (int id : ids) {
    if (text.size() > 1) text += ',';
    text += std::to_string(id);
  }
  return text + "}";
}

std::string bombs_text(const std::vector<rules::Bomb>& bombs) {
  std::string text;
  for (const rules::Bomb& b : bombs)
    text += " " + std::to_string(b.player_id) + "@" + std::to_string(b.tile.x) + "," + std::to_string(b.tile.y) + "t" +
            std::to_string(b.exp_tms);
  return text;
}

int64_t bomb_fuse(const GameRoot& game) {
  const double configured = game.run.client_config.bomb_exp_time;
  return configured == configured ? static_cast<int64_t>(configured) : static_cast<int64_t>(MatchTuning{}.bomb_exp_time);
}

// The first sudden death block this game holds, and, at each point, the
// grid and bombs its digest took, brought to the point as the digest brings
// them: the frame before the point's step left them so, since nothing
// between two frames changes them.
void note_arena(GameView& view, GameRoot& game, const std::optional<ArenaSample>& before) {
  const MatchFields& fields = game.match.fields;
  const int64_t tms = static_cast<int64_t>(table_number(game.kit.shared_table, "tms"));
  bool holds_fallen = false;
  for (const rules::BlockRow& row : fields.block_array)
    for (int code : row) holds_fallen = holds_fallen || code == rules::sudden_death_block_id;
  if (!holds_fallen) view.grid_of_this_match = true;
  if (holds_fallen && view.grid_of_this_match && view.first_fallen_tms == 0) view.first_fallen_tms = tms;
  const int64_t since = tms - fields.state.match_start_timer;
  if (fields.state.match_start_timer <= 0 || since < rules::digest_point_interval_ms) return;
  const int64_t point =
      fields.state.match_start_timer + since / rules::digest_point_interval_ms * rules::digest_point_interval_ms;
  if (view.arena_near_point.contains(point)) return;
  if (!before || before->tms >= point || before->match_start_timer != fields.state.match_start_timer) return;
  rules::BombField field;
  field.bombs = before->bombs;
  const rules::ArenaAtPoint at = rules::arena_at_point(before->grid, field, point, bomb_fuse(game),
                                                       {fields.state.match_start_timer, game.match.sudden_death_timing()});
  std::string held_back;
  for (int y = 0; y < rules::map_size_y; ++y)
    for (int x = 0; x < rules::map_size_x; ++x)
      if (before->grid[y][x] != rules::empty_block && before->shown[y][x] == rules::empty_block &&
          before->grid[y][x] != rules::sudden_death_block_id)
        held_back += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
  view.arena_near_point[point] = "after " + std::to_string(before->tms) + " grid " + rules::write_map_text(at.grid) +
                                 " bombs" + bombs_text(at.bombs) + " lying" + bombs_text(before->bombs) +
                                 " held back" + (held_back.empty() ? std::string(" none") : held_back);
}

}  // namespace

GameView* MatchLedger::current(GameTrack& track) { return track.matches.empty() ? nullptr : &track.matches.back(); }

void MatchLedger::sample(int index, GameRoot& game, bool took_bonus) {
  GameTrack& track = games_.at(static_cast<size_t>(index));
  const SharedTable& table = game.kit.shared_table;
  const MatchFields& fields = game.match.fields;
  const bool running = in_running_match(game);
  // A match begins when the state turns to running; the creator's start time
  // reaches the others a moment later, so it is read on while running.
  if (running && !track.running) {
    GameView view;
    view.match_start_timer = fields.state.match_start_timer;
    view.plid = game.kit.plid;
    view.began_tms = static_cast<int64_t>(table_number(table, "tms"));
    track.matches.push_back(std::move(view));
    track.bombs_now.clear();
    track.packs_now.clear();
    track.dead_now.clear();
  }
  GameView* view = current(track);
  if (view == nullptr) return;
  if (running) view->match_start_timer = fields.state.match_start_timer;
  const bool ending = track.running && !running && !view->ended;
  track.running = running;

  // Bombs: one that lies now and did not lie after the last frame was created.
  std::set<BombKey> now;
  std::set<std::tuple<int, int, int, int, std::string>> lying_before;
  for (const BombKey& key : track.bombs_now) lying_before.insert(lying(key));
  for (const rules::Bomb& bomb : fields.combat.bomb_field.bombs) {
    const BombKey key = key_of(bomb);
    now.insert(key);
    if (!lying_before.contains(lying(key))) ++view->bombs_created[key];
  }
  // Keep the fuse a bomb was created with, so a bomb set off is not new.
  std::set<BombKey> kept;
  for (const BombKey& key : now) {
    auto before = std::find_if(track.bombs_now.begin(), track.bombs_now.end(),
                               [&](const BombKey& old) { return lying(old) == lying(key); });
    kept.insert(before != track.bombs_now.end() ? *before : key);
  }
  track.bombs_now = std::move(kept);

  // Deaths as the table says them, each counted when it turns to 1.
  for (int id = 1; id <= max_players; ++id) {
    const bool dead = table_is_one(table, pl(id, "dead"));
    if (dead && !track.dead_now.contains(id)) {
      ++view->deaths[id];
      view->killers[id] = static_cast<int>(table_number(table, pl(id, "killedby")));
    }
    if (dead) track.dead_now.insert(id);
    else track.dead_now.erase(id);
  }

  if (ending) {
    view->ended = true;
    view->ended_tms = static_cast<int64_t>(table_number(table, "tms"));
    for (int id = 1; id <= max_players; ++id)
      if (!track.dead_now.contains(id)) view->survivors.insert(id);
    if (const auto& outcome = fields.match_end.outcome()) {
      view->winners = std::set<int>(outcome->winners.begin(), outcome->winners.end());
      view->survivors.insert(outcome->winners.begin(), outcome->winners.end());
    }
  }
  if (!running)
    for (int id = 1; id <= max_players; ++id)
      if (crowned(game, id)) view->crowned.insert(id);

  // Packs on the floor; one gone in the frame the own bonus sound played,
  // under the own player, was taken by this game's own player.
  std::map<PackKey, int> packs;
  for (const PackFigure& figure : fields.combat.bonus_pack_array)
    ++packs[{figure.pack.tile.x, figure.pack.tile.y, figure.pack.kind}];
  const rules::Tile own =
      rules::tile_of(table_number(table, pl(view->plid, "x")), table_number(table, pl(view->plid, "y")));
  for (const auto& [key, count] : packs)
    for (int n = track.packs_now[key]; n < count; ++n)
      view->packs_dropped.emplace_back(key, static_cast<int64_t>(table_number(table, "tms")));
  for (const auto& [key, count] : track.packs_now) {
    const int left = packs.contains(key) ? packs[key] : 0;
    if (left < count && took_bonus && own.x == key.x && own.y == key.y) ++view->packs_taken_own[key];
  }
  track.packs_now = std::move(packs);

  if (running) note_arena(*view, game, track.before);
  track.before = ArenaSample{static_cast<int64_t>(table_number(table, "tms")), fields.state.match_start_timer,
                             fields.block_array, fields.block_array_previous, fields.combat.bomb_field.bombs};
  // The last digest stays until the next point: one of the match before is not this one's.
  if (const auto& digest = fields.digest_points.last(); digest && digest->point >= view->began_tms)
    view->digests[digest->point] = digest->hex;

}

int MatchLedger::matches_finished_everywhere() const {
  size_t fewest = SIZE_MAX;
  for (const GameTrack& track : games_) {
    size_t finished = track.matches.size();
    if (finished > 0 && !track.matches.back().ended) --finished;
    fewest = std::min(fewest, finished);
  }
  return static_cast<int>(fewest);
}

std::vector<MatchVerdict> MatchLedger::judge(bool final) {
  std::vector<MatchVerdict> verdicts;
  const int finished = matches_finished_everywhere();
  int started_everywhere = INT32_MAX;
  for (const GameTrack& track : games_) started_everywhere = std::min(started_everywhere, int(track.matches.size()));
  // A match is judged once every game has begun the next one (late messages
  // of its end may still be arriving until then), or at the end of the run.
  const int ready = final ? finished : std::min(finished, started_everywhere - 1);
  for (; judged_ < ready; ++judged_) verdicts.push_back(judge_match(judged_));
  return verdicts;
}

MatchVerdict MatchLedger::judge_match(int ordinal) const {
  MatchVerdict verdict;
  verdict.apart_from = INT64_MAX;
  verdict.ordinal = ordinal;
  std::vector<const GameView*> views;
  for (const GameTrack& track : games_) views.push_back(&track.matches.at(static_cast<size_t>(ordinal)));
  auto fault = [&](const std::string& text) { verdict.faults.push_back(text); };
  const GameView& first = *views.front();

  for (const GameView* view : views)
    if (view->match_start_timer != first.match_start_timer)
      fault("game " + std::to_string(view->plid) + " started at " + std::to_string(view->match_start_timer) +
            ", game " + std::to_string(first.plid) + " at " + std::to_string(first.match_start_timer));

  // Every bomb exactly once on every game.
  std::set<BombKey> all_bombs;
  for (const GameView* view : views)
    for (const auto& [key, count] : view->bombs_created) {
      all_bombs.insert(key);
      if (count != 1)
        fault(describe(key) + " created " + std::to_string(count) + " times on game " + std::to_string(view->plid));
    }
  // A game takes every bomb from its own message, so none is lost to the
  // same player's next one any more (the fixture of two bomb messages in
  // one step shows it). A bomb never shown on a game was created and set
  // off within one frame there (a flame reached it in the step it arrived,
  // common under sudden death); counted, with the same player's next bomb
  // when one lies within the delays' spread, as the old loss would have
  // looked. From then on that game's grid may go its own way (the digests,
  // the packs).
  for (const BombKey& key : all_bombs)
    for (const GameView* view : views) {
      if (view->bombs_created.contains(key)) continue;
      const BombKey* next = nullptr;
      for (const auto& [other, n] : view->bombs_created)
        if (other.owner == key.owner && other.type == rules::bomb_type_bomb && other.fuse > key.fuse &&
            other.fuse - key.fuse <= overwrite_window_ms_ && (next == nullptr || other.fuse < next->fuse))
          next = &other;
      verdict.apart_from = std::min(verdict.apart_from, key.fuse);
      std::string text = describe(key) + " never shown on game " + std::to_string(view->plid);
      if (key.type == rules::bomb_type_bomb && next != nullptr) {
        text += ", beside " + describe(*next) + " dropped " + std::to_string(next->fuse - key.fuse) + " ms later";
        ++verdict.bombs_overwritten;
      } else {
        ++verdict.bombs_missing;
      }
      verdict.by_design.push_back(text);
    }
  verdict.bombs = static_cast<int>(all_bombs.size());

  // Every death seen by all, once, with the same killer.
  std::set<int> all_dead;
  for (const GameView* view : views)
    for (const auto& [victim, count] : view->deaths) {
      all_dead.insert(victim);
      if (count != 1)
        fault("player " + std::to_string(victim) + " died " + std::to_string(count) + " times on game " +
              std::to_string(view->plid));
    }
  // The killer's own game empties pl<N>killedby once it has paid the kill,
  // so there it reads 0 by the time the frame is over.
  for (int victim : all_dead) {
    std::set<int> named;
    for (const GameView* view : views)
      if (view->killers.contains(victim) && view->killers.at(victim) != 0) named.insert(view->killers.at(victim));
    if (named.size() > 1) fault("games name different killers of player " + std::to_string(victim) + ": " + list(named));
    for (const GameView* view : views) {
      if (!view->deaths.contains(victim)) {
        fault("game " + std::to_string(view->plid) + " never saw player " + std::to_string(victim) + " die");
      } else if (view->killers.at(victim) == 0 && !named.contains(view->plid) && !named.empty()) {
        fault("game " + std::to_string(view->plid) + " names no killer of player " + std::to_string(victim) +
              ", the others " + list(named));
      }
    }
  }
  verdict.deaths = static_cast<int>(all_dead.size());

  // One agreed winner or none: every game decided its match's end alike
  // (on the stamps of the deaths), the winner is the one left standing
  // there, and every game crowns it. The winner's own game shows the crown
  // only when it pays (not within the crown's protection time), so its own
  // crown may be missing.
  auto outcome_text = [](const GameView& view) {
    return view.winners ? "winner " + (view.winners->empty() ? std::string("none") : list(*view.winners))
                        : std::string("no decided end");
  };
  bool outcomes_agree = true;
  for (const GameView* view : views) outcomes_agree = outcomes_agree && view->winners && view->winners == first.winners;
  if (!outcomes_agree) {
    verdict.winner_disagreement = true;
    std::string text = "games disagree on the winner:";
    for (const GameView* view : views)
      text += " game " + std::to_string(view->plid) + " " + outcome_text(*view) + " with " + list(view->survivors) +
              " left;";
    fault(text);
  }
  for (const GameView* view : views) {
    if (view->winners && view->survivors != *view->winners)
      fault("game " + std::to_string(view->plid) + " ended with " + list(view->survivors) + " left but " +
            outcome_text(*view));
    const std::set<int> expected = view->winners.value_or(std::set<int>{});
    if (view->crowned == expected) continue;
    if (view->crowned.empty() && expected.size() == 1 && *expected.begin() == view->plid) {
      ++verdict.own_crown_held_back;
      continue;
    }
    fault("game " + std::to_string(view->plid) + " crowns " + list(view->crowned) + " with " + outcome_text(*view));
  }
  if (outcomes_agree && first.winners->size() == 1) {
    verdict.winner = *first.winners->begin();
    for (const GameView* view : views)
      verdict.winner_died_after_end = verdict.winner_died_after_end || view->deaths.contains(*verdict.winner);
  }
  if (outcomes_agree && first.winners->empty()) verdict.draw = true;
  if (outcomes_agree && first.winners->size() > 1) fault("the match ended with several players left");

  // Every digest point that several games made holds the same digest, under
  // sudden death too (the digest brings the creator's fallen blocks to the
  // point by the clock, however late its map reaches the others); the points
  // under it are counted apart.
  int64_t sudden_death_from = INT64_MAX;
  for (const GameView* view : views)
    if (view->first_fallen_tms > 0) sudden_death_from = std::min(sudden_death_from, view->first_fallen_tms);
  if (sudden_death_from != INT64_MAX) verdict.sudden_death_after_ms = sudden_death_from - first.match_start_timer;
  std::map<int64_t, std::map<std::string, std::vector<int>>> points;
  for (const GameView* view : views)
    for (const auto& [point, hex] : view->digests) points[point][hex].push_back(view->plid);
  for (const auto& [point, digests] : points) {
    size_t holders = 0;
    for (const auto& [hex, plids] : digests) holders += plids.size();
    if (holders < 2) continue;
    // A block that falls in the step that takes the snapshot counts as before it.
    const bool in_sudden_death = point + rules::match_step_ms >= sudden_death_from;
    if (in_sudden_death) ++verdict.sudden_death_points;
    else ++verdict.digest_points;
    if (digests.size() == 1) continue;
    std::string text = "digest point " + std::to_string(point) + " differs:";
    for (const auto& [hex, plids] : digests) {
      text += " " + hex + " on";
      for (int plid : plids) text += " " + std::to_string(plid);
    }
    if (in_sudden_death) {
      ++verdict.sudden_death_points_apart;
      text += " (under sudden death)";
    }
    if (point >= verdict.apart_from) {
      ++verdict.points_apart_after_lost_bomb;
      verdict.points_apart_allowed.push_back(point);
      continue;
    }
    if (std::getenv("BOOMGRID_AGREEMENT_DETAIL") != nullptr)
      for (const GameView* view : views)
        if (view->arena_near_point.contains(point))
          text += "\n    game " + std::to_string(view->plid) + " " + view->arena_near_point.at(point);
    verdict.unexplained.push_back(text);
    verdict.points_apart_allowed.push_back(point);
  }

  // Packs: dropped alike everywhere until the grids may part (sudden death,
  // a lost bomb); a pack given to more players than dropped is the
  // disagreement the design allows (each game hands out the packs under its
  // own player from its own view of the others).
  const int64_t packs_until = std::min(verdict.apart_from, sudden_death_from);
  auto drops_until = [&](const GameView& view) {
    std::multiset<PackKey> drops;
    for (const auto& [key, tms] : view.packs_dropped)
      if (tms < packs_until) drops.insert(key);
    return drops;
  };
  const std::multiset<PackKey> first_drops = drops_until(first);
  for (const GameView* view : views)
    if (drops_until(*view) != first_drops)
      verdict.unexplained.push_back("game " + std::to_string(view->plid) + " dropped other packs than game " +
                                    std::to_string(first.plid));
  std::map<PackKey, int> dropped;
  for (const auto& [key, tms] : first.packs_dropped) ++dropped[key];
  for (const auto& [key, count] : dropped) {
    verdict.packs += count;
    int takers = 0;
    for (const GameView* view : views) takers += view->packs_taken_own.contains(key) ? view->packs_taken_own.at(key) : 0;
    if (takers > count)
      verdict.by_design.push_back(describe(key) + " taken by " + std::to_string(takers) + " players");
  }
  return verdict;
}

}  // namespace boomgrid::agreement
