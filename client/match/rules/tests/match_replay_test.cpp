#include "client/match/rules/match_replay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/match/rules/match_digest.h"

namespace boomgrid::rules {
namespace {

// The watcher's digest of `point`, or "" when it made none.
std::string replayed_digest(const std::string& recording, int64_t point) {
  for (const ReplayedPoint& replayed : replay_recording(recording, {.bomb_exp_time = 2000, .sudden_death = {.sudden_death_onset_ms = 600000}}).points)
    if (replayed.point == point) return replayed.replay;
  return {};
}

// Slot 2 changes hands between two matches; the newcomer dies in the
// second. `first_holder_died`: whether slot 2's first holder died in the
// first match before leaving.
std::string two_matches(bool first_holder_died) {
  std::string recording = "# boomgrid room recording 1\n";
  recording += "90000 J 1\n90000 J 2\n";
  recording += "100000 &match_start_timer=100000&thispl=1&\n";
  if (first_holder_died) recording += "103300 &pl2dead=1&pl2alivetms=133210&thispl=2&\n";
  recording += "104000 P 2\n105000 J 2\n";
  recording += "200000 &match_start_timer=200000&thispl=1&\n";
  // The newcomer's first death: its game never had a death to undo, so it
  // sends no change back to life before it.
  recording += "203300 &pl2dead=1&pl2alivetms=233210&thispl=2&\n";
  recording += "207000 &pl1xtg=20&thispl=1&\n";
  return recording;
}

TEST(MatchReplay, ANewcomerInALeaversSlotDiesAtItsOwnStamp) {
  // No map was sent: the grid is the empty one, and no bomb lies on it.
  const std::string newcomer_dead = match_digest(BlockGrid{}, {}, std::vector<int>{2});
  EXPECT_EQ(replayed_digest(two_matches(false), 205000), newcomer_dead);
  EXPECT_EQ(replayed_digest(two_matches(true), 205000), newcomer_dead);
}

}  // namespace
}  // namespace boomgrid::rules
