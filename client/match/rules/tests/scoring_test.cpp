/*
 * Checks who gains from a death and who is crowned at the end. Both functions decide from the
 * values passed in and return what to award, so each case is a single call with its own clock.
 */
#include "client/match/rules/scoring.h"

#include <gtest/gtest.h>

#include <vector>

namespace boomgrid::rules {
namespace {

constexpr int64_t match_start_local = 100000;
// The first moment at which a death scores; the cases use it and the millisecond before.
constexpr int64_t guard_until = match_start_local + score_gain_time_limit;

TEST(Scoring, EverySurvivorScoresAfterTheFirst15SecondsOnlyTheKillerCountsTheKill) {
  struct Case {
    const char* name;
    bool own_playing;
    int killed_by;
    int64_t now;
    bool score;
    bool kill_badge;
  };
  // The own player is id 1. The score depends on the time and on the own player still playing, not
  // on the killer; the badge needs the own id as killer and ignores the time limit.
  const Case cases[] = {
      {"own kill", true, 1, guard_until, true, true},
      {"another's kill", true, 3, guard_until, true, false},
      {"the victim's own bomb", true, 2, guard_until, true, false},
      {"sudden death", true, -1, guard_until, true, false},
      {"within the first 15 s", true, 3, guard_until - 1, false, false},
      {"own kill within 15 s still counts the badge", true, 1, guard_until - 1, false, true},
      {"own player dead", false, 1, guard_until, false, false},
  };
  for (const Case& c : cases) {
    const DeathAward award = assess_other_player_death(c.own_playing, c.killed_by, 1, c.now, guard_until);
    EXPECT_EQ(award.award_score, c.score) << c.name;
    EXPECT_EQ(award.count_kill_badge, c.kill_badge) << c.name;
  }
}

TEST(Scoring, TheCrownGoesToPlayersStillStandingAndTheOwnOnlyOutsideItsProtection) {
  // Players 2, 3 and 4 each miss the crown for one reason: dead, spectator, no figure.
  const std::vector<CrownCandidate> players{
      {.id = 1, .has_figure = true},
      {.id = 2, .has_figure = true, .dead = true},
      {.id = 3, .has_figure = true, .spectator = true},
      {.id = 4, .has_figure = false},
  };
  // The protection ends at 50000 itself, so that moment already counts and 49999 does not.
  const CrownDecision own = crown_last_man_standing(players, 1, 50000, 50000);
  EXPECT_EQ(own.winner_animations, std::vector<int>{1});
  EXPECT_TRUE(own.own_crown_score);
  const CrownDecision protected_own = crown_last_man_standing(players, 1, 49999, 50000);
  EXPECT_TRUE(protected_own.winner_animations.empty());
  EXPECT_FALSE(protected_own.own_crown_score);
  // Seen by the dead player 2, player 1 gets the animation even at time 0: the protection holds
  // back just the own crown.
  const CrownDecision seen = crown_last_man_standing(players, 2, 0, 50000);
  EXPECT_EQ(seen.winner_animations, std::vector<int>{1});
  EXPECT_FALSE(seen.own_crown_score);
  const std::vector<CrownCandidate> nobody{{.id = 1, .has_figure = true, .dead = true},
                                           {.id = 2, .has_figure = true, .dead = true}};
  // With everyone dead there is no winner, even long after the protection.
  EXPECT_TRUE(crown_last_man_standing(nobody, 1, 90000, 0).winner_animations.empty());
}

}  // namespace
}  // namespace boomgrid::rules
