#pragma once
// Who earns what when a player dies or a match ends. The points themselves
// (from the victim's level, the cap, the character's prize bonus) and the
// requests are the account's (client/web/progression.h); these are the
// decisions the match makes before it asks for them.
#include <cstdint>
#include <span>
#include <vector>

namespace boomgrid::rules {

inline constexpr int64_t score_gain_time_limit = 15000;             // local ms without kill points after a start
inline constexpr int64_t crown_score_protection_timer_add = 25000;  // local ms between two crown scores

struct DeathAward {
  bool award_score = false;       // add the points for the victim's level (and the popup)
  bool count_kill_badge = false;  // the victim names this player as its killer: badge kill, killedby to 0
};

// `kill_player` on this client for another player's death. Every survivor
// still in play scores, whoever's bomb it was, but not in the first
// 15 seconds (`score_gain_time_limit_timer`, local ms); only the killer counts
// the kill. A player killed by its own bomb names itself, so nobody counts it.
[[nodiscard]] DeathAward assess_other_player_death(bool own_playing, int victim_killed_by, int plid,
                                                   int64_t now_local_ms, int64_t score_gain_time_limit_timer);

struct CrownCandidate {
  int id = 0;
  bool has_figure = false;  // online with a figure
  bool dead = false;        // pl<N>dead
  bool spectator = false;   // pl<N>spectator
};

struct CrownDecision {
  std::vector<int> winner_animations;  // ids whose winner animation plays
  // The own player is crowned: crown score, matches_won, and the protection
  // timer restarts (crown_score_protection_timer = now + 25000).
  bool own_crown_score = false;
};

// `crown_last_man_standing(true)`: every player with a figure neither dead nor
// spectator. The own player is crowned only once its protection time
// (`crown_score_protection_timer`, local ms) has passed; before that it gets
// neither the animation nor the score.
[[nodiscard]] CrownDecision crown_last_man_standing(std::span<const CrownCandidate> players, int plid,
                                                    int64_t now_local_ms, int64_t crown_score_protection_timer);

}  // namespace boomgrid::rules
