/*
 * Decides from plain values who scores for a death and who is crowned, and changes no timer or
 * player itself; the caller acts on the returned flags and ids.
 */
#include "scoring.h"

namespace boomgrid::rules {

DeathAward assess_other_player_death(bool own_playing, int victim_killed_by, int plid, int64_t now_local_ms,
                                     int64_t score_gain_time_limit_timer) {
  if (!own_playing) return {};
  // The two flags are independent: a kill inside the time limit still counts for the badge, though
  // it brings no score.
  return {.award_score = now_local_ms >= score_gain_time_limit_timer, .count_kill_badge = victim_killed_by == plid};
}

CrownDecision crown_last_man_standing(std::span<const CrownCandidate> players, int plid, int64_t now_local_ms,
                                      int64_t crown_score_protection_timer) {
  CrownDecision decision;
  for (const CrownCandidate& player : players) {
    if (!player.has_figure || player.dead || player.spectator) continue;
    if (player.id != plid) {
      decision.winner_animations.push_back(player.id);
    } else if (now_local_ms >= crown_score_protection_timer) {
      decision.winner_animations.push_back(player.id);
      decision.own_crown_score = true;
    }
  }
  return decision;
}

}  // namespace boomgrid::rules
