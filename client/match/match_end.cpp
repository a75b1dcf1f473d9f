// The end of a match on this client: who is still standing is decided on
// the shared-clock stamps of the deaths once they have settled, so that
// every client of the room crowns the same player or nobody
// (client/match/rules/match_end.h has the rule and its why). A winner whose
// own game saw it die after the decided end stands again, and the own
// death's badges wait until the death is known to count.
#include <algorithm>

#include "client/match/match.h"
#include "client/match/wire_values.h"

namespace boomgrid {
namespace {

int64_t whole(double value) { return value == value ? static_cast<int64_t>(value) : 0; }

}  // namespace

std::optional<int64_t> Match::death_stamp_of(int id) const {
  const std::optional<int64_t> stamp = fields.death_stamps.stamp_of(id);
  // A stamp from before this match's start is the match before's, kept
  // until that player's return to life reaches this client.
  if (!stamp || *stamp < fields.state.match_start_timer) return std::nullopt;
  return stamp;
}

std::vector<rules::MatchEnd::Seen> Match::match_players_seen() const {
  const SharedTable& table = host_.table();
  std::vector<rules::MatchEnd::Seen> seen = fields.match_leavers;
  for (int id = 1; id <= max_player_id; ++id) {
    const auto slot = static_cast<size_t>(id);
    if (!fields.online_players_array[slot] || !fields.created_player_array[slot]) continue;
    if (table_is_one(table, pl(id, "spectator"))) continue;
    const bool dead = table_is_one(table, pl(id, "dead"));
    seen.push_back({id, dead, dead ? death_stamp_of(id) : std::nullopt, false});
  }
  return seen;
}

bool Match::counted_dead(int id) const {
  return table_is_one(host_.table(), pl(id, "dead")) && fields.match_end.death_counts(id);
}

bool Match::own_outlived(int id) const {
  const SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  if (!table_is_one(table, pl(plid, "dead")) || table_is_one(table, pl(plid, "spectator"))) return false;
  const std::optional<int64_t> own = death_stamp_of(plid);
  const std::optional<int64_t> other = death_stamp_of(id);
  return own && other && *own > *other;
}

bool Match::match_end_step() {
  const int64_t tms = whole(table_number(host_.table(), "tms"));
  const std::vector<rules::MatchEnd::Seen> seen = match_players_seen();
  // The creator's start time for the next match means the creator has
  // decided; waiting longer here would only end this match without a crown.
  const bool decide_now = fields.state.new_game_timer != 0;
  if (!fields.match_end.step(tms, seen, fields.end_match_alive_player_amount, decide_now)) return false;
  const rules::MatchOutcome& outcome = *fields.match_end.outcome();
  std::string text = "Match end at ";
  text += outcome.end_tms ? std::to_string(*outcome.end_tms) : std::string("once");
  text += ", decided at ";
  text += std::to_string(tms);
  text += ", winner";
  for (int id : outcome.winners) {
    text += ' ';
    text += std::to_string(id);
  }
  if (outcome.winners.empty()) text += " none";
  host_.trace(text);
  // A winner that its own game (and maybe others) saw die after the end
  // stands again where it fell, for the crown.
  for (int id : outcome.winners) {
    const auto slot = static_cast<size_t>(std::clamp(id, 0, max_player_id));
    if (DisplayPtr figure = fields.player_array[slot].lock()) figure->visible = true;
    if (DisplayPtr tag = fields.name_tag_array[slot].lock()) tag->visible = true;
  }
  if (!fields.match_end.death_counts(host_.identity().plid)) fields.own_death_killer.reset();
  return true;
}

void Match::note_match_leaver(int id) {
  if (fields.state.game_state != rules::GameState::running || fields.match_end.decided()) return;
  const auto slot = static_cast<size_t>(std::clamp(id, 0, max_player_id));
  const SharedTable& table = host_.table();
  if (!fields.online_players_array[slot] || !fields.created_player_array[slot] ||
      table_is_one(table, pl(id, "spectator")))
    return;
  std::optional<int64_t> out = table_is_one(table, pl(id, "dead")) ? death_stamp_of(id) : std::nullopt;
  if (!out) out = whole(table_number(table, "tms"));
  fields.match_leavers.push_back({id, true, out, true});
}

void Match::count_own_death_badges() {
  if (!fields.own_death_killer) return;
  trigger_badge("death", 1);
  if (*fields.own_death_killer == -1) trigger_badge("sudden_death", 1);
  fields.own_death_killer.reset();
}

void Match::reset_match_end() {
  count_own_death_badges();
  fields.match_end.reset();
  fields.match_leavers.clear();
}

}  // namespace boomgrid
