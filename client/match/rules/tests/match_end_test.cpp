/*
 * Checks how a match's end is decided from players' death and leaving times, in three stages. The
 * pure rule match_outcome turns a finished list of entrants into an end time and winners. MatchEnd
 * applies it step by step: it is fed what one client knows at each moment, waits for late deaths,
 * then fixes the outcome once and holds it until reset. Last, check_game_state must keep a match
 * running while that outcome is still unsettled. Expected times are built from deaths_together_ms
 * and match_end_settle_ms, so most cases follow those constants if they change.
 */
#include "client/match/rules/match_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/match/rules/match_state.h"

namespace boomgrid::rules {
namespace {

using Seen = MatchEnd::Seen;

// The last flag separates leaving from dying, and the rule needs it: a player who died well after
// the end can still win, while one who left at the same moment cannot.
MatchEntrant playing(int id) { return {id, std::nullopt, false}; }
MatchEntrant died(int id, int64_t stamp) { return {id, stamp, false}; }
MatchEntrant left(int id, int64_t when) { return {id, when, true}; }

struct OutcomeCase {
  std::string name;
  std::vector<MatchEntrant> entrants;
  // How many players may remain standing when the match counts as over: 1 normally, 0 in a room
  // for one, where a living player must not end it.
  int end_amount = 1;
  bool over = false;
  std::optional<int64_t> end_tms;
  std::vector<int> winners;
};

// The end is the stamp at which the number standing first falls to end_amount, whatever order the
// entrants are listed in. With stamps 5000, 8000 and 10000 and one player untouched, it is 10000.
// A later death takes the win away just when it lies within deaths_together_ms of that end, the
// limit itself included; one millisecond more and the player keeps the win.
TEST(MatchOutcome, TheDeathThatLeftOneStandingEndsTheMatchAndTheLastTwoTogetherLeaveNoWinner) {
  const std::vector<OutcomeCase> cases = {
      {"two still standing", {died(3, 5000), playing(1), playing(2)}, 1, false, std::nullopt, {}},
      {"deaths far apart, one standing",
       {died(3, 5000), died(4, 8000), died(2, 10000), playing(1)}, 1, true, 10000, {1}},
      {"the last one died well after the other: its death came after the end",
       {died(1, 10000), died(2, 10000 + deaths_together_ms + 1)}, 1, true, 10000, {2}},
      {"the last two within the window died together",
       {died(1, 10000), died(2, 10000 + deaths_together_ms)}, 1, true, 10000, {}},
      {"equal stamps", {died(2, 7000), died(1, 7000), died(3, 4000)}, 1, true, 7000, {}},
      {"an earlier death close to the last one does not matter",
       {died(3, 9900), died(1, 10000), playing(2)}, 1, true, 10000, {2}},
      {"a leaver is out from when it left", {left(2, 9000), playing(1)}, 1, true, 9000, {1}},
      {"the one standing left: nobody wins", {died(1, 10000), left(2, 10000 + deaths_together_ms + 1)}, 1, true, 10000, {}},
      {"the last death after another left", {left(2, 9000), died(1, 12000)}, 1, true, 9000, {1}},
      {"a room for one plays until death", {died(1, 5000)}, 0, true, 5000, {}},
      {"a room for one while alive", {playing(1)}, 0, false, std::nullopt, {}},
      {"a match of one is over from the start", {playing(3)}, 1, true, std::nullopt, {3}},
      {"nobody in it", {}, 1, true, std::nullopt, {}},
  };
  for (const OutcomeCase& c : cases) {
    const MatchOutcome outcome = match_outcome(c.entrants, c.end_amount);
    EXPECT_EQ(outcome.over, c.over) << c.name;
    // A running match has no end time or winners to compare, so those fields are checked for
    // finished ones alone.
    if (!c.over) continue;
    EXPECT_EQ(outcome.end_tms, c.end_tms) << c.name;
    EXPECT_EQ(outcome.winners, c.winners) << c.name;
  }
}

// One client's steps: what it knows at each shared-clock time.
struct Moment {
  int64_t tms = 0;
  std::vector<Seen> players;
  // Stands for the creator's start time having arrived. It cuts the settle time short, but cannot
  // decide a match in which two players still stand.
  bool decide_now = false;
};

// Being out and having a stamp are separate fields, because a death can be known while its stamp
// is unreadable.
Seen alive(int id) { return {id, false, std::nullopt, false}; }
Seen dead(int id, int64_t stamp) { return {id, true, stamp, false}; }

size_t standing(const std::vector<Seen>& players) {
  return static_cast<size_t>(std::count_if(players.begin(), players.end(), [](const Seen& s) { return !s.out; }));
}

struct SettleCase {
  std::string name;
  std::vector<Moment> moments;
  int64_t decided_at = 0;  // the tms of the step that fixes the outcome; 0: never
  std::vector<int> winners;
};

// Deaths 700 ms apart leave a winner and deaths 300 ms apart make a draw, so deaths_together_ms
// must stay between 300 and 699 for these cases. The reversed arrival case also shows that the
// wait runs from the earliest ending stamp known: learning of the death at 10000 moves the
// deadline back from the one the stamp 10700 had given.
TEST(MatchEnd, TheOutcomeIsFixedOnceTheDeathsHaveSettledAndNotBefore) {
  const int64_t end = 10000;
  const int64_t settled = end + match_end_settle_ms;
  const std::vector<SettleCase> cases = {
      {"the other's death reaches the survivor",
       {{end + 300, {alive(1), dead(2, end)}}, {settled - 1, {alive(1), dead(2, end)}},
        {settled, {alive(1), dead(2, end)}}},
       settled, {1}},
      {"arrival reversed from stamp order: the own death is seen first, the earlier one later",
       {{end + 700, {alive(1), dead(2, end + 700)}},
        {end + 900, {dead(1, end), dead(2, end + 700)}},
        {settled, {dead(1, end), dead(2, end + 700)}}},
       settled, {2}},
      {"a late message inside the settle time makes it a draw",
       {{end + 200, {alive(1), dead(2, end)}},
        {settled - 100, {dead(1, end + 300), dead(2, end)}},
        {settled, {dead(1, end + 300), dead(2, end)}}},
       settled, {}},
      {"a message after the outcome is fixed changes nothing",
       {{settled, {alive(1), dead(2, end)}}, {settled + 50, {dead(1, settled + 20), dead(2, end)}}},
       settled, {1}},
      {"the creator's start time fixes it before the settle time",
       {{end + 400, {alive(1), dead(2, end)}}, {end + 600, {alive(1), dead(2, end)}, true}},
       end + 600, {1}},
      {"a start time while two are standing fixes nothing",
       {{end + 400, {alive(1), alive(2)}, true}}, 0, {}},
      {"a player leaving leaves the other standing",
       {{end, {alive(1), {2, true, end, true}}}, {settled, {alive(1), {2, true, end, true}}}},
       settled, {1}},
      {"a death whose stamp could not be read counts from when it was seen",
       {{end, {alive(1), {2, true, std::nullopt, false}}},
        {settled - 1, {alive(1), {2, true, std::nullopt, false}}},
        {settled, {alive(1), {2, true, std::nullopt, false}}}},
       settled, {1}},
  };
  for (const SettleCase& c : cases) {
    MatchEnd match_end;
    int64_t decided_at = 0;
    for (const Moment& moment : c.moments) {
      // True is returned in the one step that fixes the outcome; later steps return false even
      // when new deaths come in, which the next check relies on.
      const bool fixed = match_end.step(moment.tms, moment.players, 1, moment.decide_now);
      if (fixed) {
        EXPECT_EQ(decided_at, 0) << c.name << ": fixed twice";
        decided_at = moment.tms;
      }
      // Until it is fixed, an outcome waits exactly while at most one stands.
      if (!match_end.decided()) {
        EXPECT_EQ(match_end.settling(), standing(moment.players) <= 1) << c.name << " at " << moment.tms;
      }
    }
    EXPECT_EQ(decided_at, c.decided_at) << c.name;
    // Nothing was fixed in such a case, so there is no outcome to look into.
    if (c.decided_at == 0) continue;
    ASSERT_TRUE(match_end.outcome()) << c.name;
    EXPECT_EQ(match_end.outcome()->winners, c.winners) << c.name;
    for (int id : {1, 2}) {
      const bool winner = std::find(c.winners.begin(), c.winners.end(), id) != c.winners.end();
      // Once decided, a death counts for everyone but the winner. In a draw the winner list is
      // empty and both deaths count.
      EXPECT_EQ(match_end.death_counts(id), !winner) << c.name << " player " << id;
    }
  }
}

TEST(MatchEnd, ANewMatchStartsOver) {
  MatchEnd match_end;
  const std::vector<Seen> over{alive(1), dead(2, 1000)};
  ASSERT_TRUE(match_end.step(1000 + match_end_settle_ms, over, 1, false));
  EXPECT_FALSE(match_end.death_counts(1));
  match_end.reset();
  EXPECT_FALSE(match_end.decided());
  // Without a decided outcome deaths count again. If reset left the old winner in place, player 1
  // could not die in the next match.
  EXPECT_TRUE(match_end.death_counts(1));
  const std::vector<Seen> running{alive(1), alive(2)};
  EXPECT_FALSE(match_end.step(50000, running, 1, false));
  EXPECT_FALSE(match_end.settling());
}

TEST(MatchState, AMatchWhoseEndIsNotSettledKeepsRunning) {
  MatchStateFields fields{.match_start_timer = 1000};
  // One player alive already meets the end condition of 1, so end_settled is the single thing
  // holding the match open, and flipping it ends the match at the same tms.
  MatchStateInputs inputs{.tms = 20000, .alive_player_amount = 1, .online_player_amount = 2,
                          .end_match_alive_player_amount = 1, .new_game_timer_max = 4000, .end_settled = false};
  EXPECT_FALSE(check_game_state(fields, inputs).match_ended);
  EXPECT_EQ(fields.game_state, GameState::running);
  inputs.end_settled = true;
  EXPECT_TRUE(check_game_state(fields, inputs).match_ended);
}

}  // namespace
}  // namespace boomgrid::rules
