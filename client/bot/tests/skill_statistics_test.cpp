// The skills over a series of practice matches one against one: the best
// beats the beginner in most of them, and no skill dies by its own bomb in
// more than a small share of its deaths (such a death is often a trap the
// other closed: the own bomb's flames came first).
#include <gtest/gtest.h>

#include "client/bot/practice_series.h"

namespace boomgrid::bot {
namespace {

TEST(SkillStatistics, SkillThreeBeatsSkillOneInMostOfTwoHundredMatches) {
  SeriesOptions series;
  series.skills = {3, 1};
  series.matches = 200;
  const SeriesResult result = play_practice_series(series);
  const SkillRecord& best = result.by_skill.at(3);
  const SkillRecord& beginner = result.by_skill.at(1);
  EXPECT_GT(best.wins, series.matches / 2) << "skill 1 won " << beginner.wins << ", draws " << result.draws;
  EXPECT_GT(best.wins, 3 * beginner.wins);
  for (const auto& [skill, record] : result.by_skill)
    EXPECT_LT(record.own_bomb_share(), 0.3) << "skill " << skill << ": " << record.own_bomb_deaths << " of "
                                            << record.deaths;
}

TEST(SkillStatistics, AmongEqualsNoneDiesByItsOwnBombOften) {
  for (int skill : {1, 2, 3}) {
    SeriesOptions series;
    series.skills = {skill, skill};
    series.matches = 60;
    series.seed = 7;
    const SkillRecord record = play_practice_series(series).by_skill.at(skill);
    EXPECT_LT(record.own_bomb_share(), 0.3) << "skill " << skill << ": " << record.own_bomb_deaths << " of "
                                            << record.deaths;
  }
}

}  // namespace
}  // namespace boomgrid::bot
