/*
 * Checks the rules that move a room between running, match over and next match pending, and the
 * small rules beside them: who is creator, whether a late joiner plays, inactivity and ping
 * limits. check_game_state takes the lasting fields by reference, changes them, and returns the
 * actions of that one step. Several tests therefore call it repeatedly on the same fields, and the
 * order of those calls matters. Times are plain numbers handed in, so each limit can be tried at
 * its exact millisecond and one past it.
 */
#include "client/match/rules/match_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace boomgrid::rules {
namespace {

constexpr int64_t next_match_wait = 5000;

// Builds a step for an ordinary room, where one player left alive ends the match. end_settled
// keeps its default, under which an end takes effect in the same step.
MatchStateInputs inputs(int64_t tms, int alive, int online, bool creator = false) {
  return {.tms = tms, .alive_player_amount = alive, .online_player_amount = online,
          .end_match_alive_player_amount = 1, .new_game_timer_max = next_match_wait, .is_creator = creator};
}

// One call goes all the way from running to next match pending. Zero alive is below the limit of
// 1, which covers both players dying between two steps, and the next start becomes 90000 + 5000 =
// 95000.
TEST(MatchState, LastTwoDyingInOneFrameEndsTheMatchAndSchedulesTheNext) {
  MatchStateFields fields{.match_start_timer = 1000, .own_spectator = false};
  const MatchStateActions actions = check_game_state(fields, inputs(90000, 0, 2, true));
  EXPECT_TRUE(actions.match_ended);
  EXPECT_TRUE(actions.next_match_scheduled);
  EXPECT_TRUE(actions.transfer_match_start_timer);
  EXPECT_EQ(fields.game_state, GameState::next_match_pending);
  EXPECT_EQ(fields.new_game_timer, 90000 + next_match_wait);
}

// Both players are alive here, so the timer already set is what ends the match. Overwriting it
// with 90000 + 5000 would make this client start 2000 ms after the creator.
TEST(MatchState, AStartTimeFromTheCreatorEndsTheMatchWithoutACrownAndIsKept) {
  MatchStateFields fields{.new_game_timer = 93000, .match_start_timer = 1000};
  const MatchStateActions actions = check_game_state(fields, inputs(90000, 2, 2));
  EXPECT_FALSE(actions.match_ended);
  EXPECT_TRUE(actions.next_match_scheduled);
  EXPECT_EQ(fields.game_state, GameState::next_match_pending);
  EXPECT_EQ(fields.new_game_timer, 93000);  // the creator's time, not this client's own
}

// With one player online no opponent is left to schedule a match for. The start time is moved up
// to the current step, 70000, so no match time builds up while waiting.
TEST(MatchState, TooFewPlayersHoldTheMatchTime) {
  MatchStateFields fields{.game_state = GameState::match_over, .match_start_timer = 1000};
  const MatchStateActions actions = check_game_state(fields, inputs(70000, 1, 1));
  EXPECT_TRUE(actions.not_enough_players);
  EXPECT_EQ(fields.game_state, GameState::match_over);
  EXPECT_EQ(fields.match_start_timer, 70000);
}

// The comparison is strict: at 95000 the match is still pending and sudden death is ended, and at
// 95001 it starts. Starting clears the timer to 0, since a value left in it would end the new
// match as a creator's start time does.
TEST(MatchState, PendingMatchStartsOnceItsTimeHasPassed) {
  MatchStateFields fields{.game_state = GameState::next_match_pending, .new_game_timer = 95000};
  EXPECT_TRUE(check_game_state(fields, inputs(95000, 0, 2, true)).end_sudden_death);
  EXPECT_EQ(fields.game_state, GameState::next_match_pending);
  const MatchStateActions actions = check_game_state(fields, inputs(95001, 0, 2, true));
  EXPECT_TRUE(actions.new_match_started);
  EXPECT_TRUE(actions.creator_new_match);
  EXPECT_EQ(fields.game_state, GameState::running);
  EXPECT_EQ(fields.new_game_timer, 0);
  EXPECT_TRUE(fields.check_for_my_powerups_flag);
  // The next step asks for the power-ups once.
  EXPECT_TRUE(check_game_state(fields, inputs(95050, 2, 2)).request_powerups);
  // The flag set at the start is used up by the first running step, so the request goes out once
  // per match.
  EXPECT_FALSE(check_game_state(fields, inputs(95100, 2, 2)).request_powerups);
}

// At 99000 the start time is 4000 ms past and two players are online, so being a spectator is the
// one reason nothing starts.
TEST(MatchState, ASpectatorWaitsOutThePendingState) {
  MatchStateFields fields{.game_state = GameState::next_match_pending, .new_game_timer = 95000, .own_spectator = true};
  const MatchStateActions actions = check_game_state(fields, inputs(99000, 0, 2));
  EXPECT_FALSE(actions.new_match_started);
  EXPECT_FALSE(actions.end_sudden_death);
  EXPECT_EQ(fields.game_state, GameState::next_match_pending);
}

// The others left during the countdown to the next match: whether its time
// has come yet (a game that stalled learns of the departure late), and
// whether this player watches, no match begins; the player waits for others
// as after a match, with the match time held.
TEST(MatchState, ANextMatchDoesNotBeginWithThePlayerAlone) {
  struct Case {
    const char* what;
    int64_t tms;
    bool spectator;
  };
  const Case cases[] = {
      {"before its start time", 94000, false},
      {"after its start time", 97000, false},
      {"watching, after its start time", 97000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchStateFields fields{.game_state = GameState::next_match_pending, .new_game_timer = 95000,
                            .match_start_timer = 1000, .own_spectator = c.spectator};
    // One player online against an end limit of 1 is too few, and this is tested ahead of both the
    // start time and the spectator flag, so all three cases give the same result.
    const MatchStateActions actions = check_game_state(fields, inputs(c.tms, 1, 1));
    EXPECT_FALSE(actions.new_match_started);
    EXPECT_TRUE(actions.next_match_called_off);
    EXPECT_TRUE(actions.not_enough_players);
    EXPECT_EQ(fields.game_state, GameState::match_over);
    EXPECT_EQ(fields.match_start_timer, c.tms);
    // This flag is set by a match start; set here, it would ask for power-ups with no match
    // running.
    EXPECT_FALSE(fields.check_for_my_powerups_flag);
    // Nothing more while alone; a player's return schedules a start of its own.
    EXPECT_FALSE(check_game_state(fields, inputs(c.tms + 10000, 1, 1)).new_match_started);
    // The new start is counted from the return, not from the old timer: in the first case 94000 +
    // 20000 + 5000 = 119000, while the called-off 95000 plays no part.
    const MatchStateActions back = check_game_state(fields, inputs(c.tms + 20000, 1, 2, true));
    EXPECT_TRUE(back.next_match_scheduled);
    EXPECT_EQ(fields.game_state, GameState::next_match_pending);
    EXPECT_EQ(fields.new_game_timer, c.tms + 20000 + next_match_wait);
  }
}

TEST(MatchState, ARoomForOnePlaysUntilDeath) {
  MatchStateFields fields;
  MatchStateInputs alone = inputs(5000, 1, 1);
  // With the limit at 0, one living player is above it and the match runs on. The same limit makes
  // one online player enough, so the room is not held as short of players.
  alone.end_match_alive_player_amount = 0;
  EXPECT_FALSE(check_game_state(fields, alone).match_ended);
  alone.alive_player_amount = 0;
  EXPECT_TRUE(check_game_state(fields, alone).match_ended);
  // Its next match begins with the one player, who is enough here.
  EXPECT_EQ(fields.game_state, GameState::next_match_pending);
  // Read back from the fields because a match starts strictly after its time; one millisecond more
  // is the first step that can start it.
  alone.tms = fields.new_game_timer + 1;
  alone.alive_player_amount = 1;
  EXPECT_TRUE(check_game_state(fields, alone).new_match_started);
}

// Entries are id and entry time, with 0 for a time not known. One unknown time blocks the choice
// altogether, even if the current id is 0. When all are known the current id carries no weight: 1
// gives way to 2, and after 1 has left, 4 wins with 700 against 900.
TEST(CreatorRule, EarliestEntryWinsLowerIdOnEqualTimesAndUnknownTimesKeepTheCurrent) {
  const std::vector<CreatorCandidate> equal{{1, 500}, {2, 400}, {3, 400}};
  EXPECT_EQ(calculate_creator_id(equal, 1), 2);
  const std::vector<CreatorCandidate> one_unknown{{1, 500}, {2, 0}, {3, 400}};
  EXPECT_EQ(calculate_creator_id(one_unknown, 0), 0);
  EXPECT_EQ(calculate_creator_id(one_unknown, 1), 1);
  const std::vector<CreatorCandidate> after_leave{{2, 900}, {4, 700}};
  EXPECT_EQ(calculate_creator_id(after_leave, 1), 4);
  EXPECT_EQ(calculate_creator_id({}, 3), 3);
}

// The limit is inclusive: 15000 - 10000 equals the wait of 5000 and still joins, 15001 watches.
// The spectator flag is passed by reference and set by the call.
TEST(LateJoiner, InTimeJoinsLaterWatches) {
  const int64_t wait = 5000;
  bool spectator = false;
  LateJoinerActions in_time = check_new_player_wait_for_next_match(
      spectator, {.wait_popup_shown = true, .tms = 15000, .match_start_timer = 10000,
                  .new_player_wait_for_next_match_timer = wait});
  EXPECT_TRUE(in_time.joined_match);
  EXPECT_FALSE(spectator);

  LateJoinerActions late = check_new_player_wait_for_next_match(
      spectator, {.wait_popup_shown = true, .tms = 15001, .match_start_timer = 10000,
                  .new_player_wait_for_next_match_timer = wait});
  EXPECT_TRUE(late.became_spectator);
  EXPECT_FALSE(late.joined_match);
  EXPECT_TRUE(spectator);

  // Without a match start time, or without the wait popup, the rule does nothing and leaves the
  // flag alone, however late the time is.
  bool untouched = false;
  EXPECT_FALSE(check_new_player_wait_for_next_match(untouched, {.wait_popup_shown = true, .tms = 15001}).became_spectator);
  EXPECT_FALSE(check_new_player_wait_for_next_match(
                   untouched, {.wait_popup_shown = false, .tms = 99999, .match_start_timer = 10000})
                   .became_spectator);
  EXPECT_FALSE(untouched);
}

// 1000 + 60000 = 61000 is the last moment still allowed.
TEST(Inactivity, ExpiresOnlyAfterTheWholeTimeout) {
  EXPECT_FALSE(inactivity_expired(1000, 60000, 61000));
  EXPECT_TRUE(inactivity_expired(1000, 60000, 61001));
}

// Each limit gets a fresh deque, so the single ping is the average. The sync error needs more than
// 1500 and leaving more than 3000. The transfer timer is held between 150 and 700; the second ping
// on low brings the average to (120 + 400) / 2 = 260, for which 300 is expected.
TEST(PingRule, AveragesOfExactly1500And3000DoNotAct) {
  std::deque<int64_t> pings;
  PingRuleResult r = ping_limitation(pings, 1500, 150, 700);
  EXPECT_FALSE(r.show_sync_error);
  EXPECT_EQ(r.transfertimer, 700);
  std::deque<int64_t> high;
  r = ping_limitation(high, 3000, 150, 700);
  EXPECT_TRUE(r.show_sync_error);
  EXPECT_FALSE(r.leave_room);
  std::deque<int64_t> first;
  EXPECT_TRUE(ping_limitation(first, 3001, 150, 700).leave_room);
  std::deque<int64_t> low;
  EXPECT_EQ(ping_limitation(low, 120, 150, 700).transfertimer, 150);
  EXPECT_EQ(ping_limitation(low, 400, 150, 700).transfertimer, 300);
}

TEST(PingRule, KeepsTheLastFourMeasurements) {
  std::deque<int64_t> pings;
  for (int64_t ping : {100, 100, 100}) (void)ping_limitation(pings, ping, 150, 700);
  EXPECT_TRUE(ping_limitation(pings, 6000, 150, 700).show_sync_error);  // average 1575
  // Each of these pushes out an old 100 and adds a new one, so the sum stays 6300 and the error
  // remains. The fourth removes the 6000 and the average falls to 100.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ping_limitation(pings, 100, 150, 700).show_sync_error) << i;
  EXPECT_FALSE(ping_limitation(pings, 100, 150, 700).show_sync_error);  // the 6000 has dropped out
  EXPECT_EQ(pings.size(), ping_array_length);
}

}  // namespace
}  // namespace boomgrid::rules
