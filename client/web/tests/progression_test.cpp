/*
 * Checks the arithmetic of levels and points first, then the awards that use it. The awards run
 * against a real ZelmoApi on a poster that records requests, so a test can compare the local
 * totals with what was sent. Times are passed in as plain milliseconds, which lets the tests stand
 * exactly on each side of a limit. Three things decide an award's effect: the time window, whether
 * the player is a guest, and whether a session is open.
 */
#include "client/web/progression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/web/tests/test_posters.h"

namespace boomgrid {
namespace {

// NaN stands for a cap that is not set, and the points then stay unlimited.
constexpr double kNoCap = std::numeric_limits<double>::quiet_NaN();

TEST(Level, IsTheExactIntegerCubeRootOfTheScore) {
  struct Case {
    double score;
    int32_t level;
  };
  // Scores between two cubes keep the lower level, so 64.9 is still 4. Negative scores and NaN
  // give 0, and a score as huge as 1e300 ends at a fixed level instead of overflowing.
  const Case cases[] = {{-5, 0},  {0, 0},   {0.5, 0}, {1, 1},      {7, 1},        {8, 2},
                        {26, 2},  {27, 3},  {63, 3},  {64, 4},     {124, 4},      {125, 5},
                        {64.9, 4}, {999999, 99}, {1000000, 100}, {std::nan(""), 0}, {1e300, 1587401}};
  for (const auto& c : cases) {
    EXPECT_EQ(calculate_level_from_score(c.score), c.level) << "score " << c.score;
  }
  // Every perfect cube, where a floating-point root would land just below.
  for (int32_t level = 1; level <= 1290; ++level) {
    // One point below a cube must still be the previous level: 125 gives 5 and 124 gives 4. The
    // loop ends at 1290 because 1291 cubed no longer fits in 32 bits.
    const int32_t start = calculate_level_req(level);
    ASSERT_EQ(calculate_level_from_score(start), level) << "level " << level;
    ASSERT_EQ(calculate_level_from_score(start - 1), level - 1) << "level " << level;
  }
  EXPECT_EQ(calculate_level_req(5), 125);
  // 5000 cubed is 125 billion, so the result stops at the largest 32-bit value.
  EXPECT_EQ(calculate_level_req(5000), INT32_MAX);
}

TEST(Level, FollowsTheLocalScoreAndNeverDropsBelowOne) {
  Progression p;
  // The cube root of 0 is 0, but the player's level is held at 1. The score is then below level
  // 1's own start of 1, and progress still reads 0, not a negative share.
  p.change_my_local_score(0);
  EXPECT_EQ(p.my_level, 1);
  EXPECT_EQ(p.levelup_progress(), 0);
  p.change_my_local_score(64);
  EXPECT_EQ(p.my_level, 4);
  EXPECT_EQ(p.levelup_progress(), 0);
  p.change_my_local_score(64 + 61 / 2.0);  // halfway from 64 to 125
  EXPECT_DOUBLE_EQ(p.levelup_progress(), 0.5);
}

TEST(KillPoints, HalfTheVictimsLevelUpToTheCap) {
  struct Case {
    double victim_level;
    double cap;
    double points;
  };
  // Half the level is rounded down, raised to at least 1 and then capped: 7 gives 3, and 20 gives
  // 10 or, with a cap of 5, 5.
  const Case cases[] = {
      {1, kNoCap, 1}, {2, kNoCap, 1}, {3, kNoCap, 1},  {4, kNoCap, 2}, {5, kNoCap, 2},
      {6, kNoCap, 3}, {7, kNoCap, 3}, {20, kNoCap, 10}, {20, 5, 5},    {3, 5, 1},
      // A fractional level from a badly encoded entry still counts its whole part.
      {4.5, kNoCap, 2},
      // A level that is not a number counts as the lowest one.
      {std::nan(""), kNoCap, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calculate_score_from_level(c.victim_level, 2, c.cap), c.points)
        << "level " << c.victim_level << " cap " << c.cap;
  }
}

TEST(LevelEncoding, TravelsAsThreeTimesPlusFour) {
  // 3 * 7 + 4 = 25, and decoding reverses it.
  EXPECT_EQ(cipher_level(7), 25);
  EXPECT_EQ(decipher_level(25), 7);
  EXPECT_EQ(Progression{.my_level = 7}.my_level_cip(), 25);
}

// Starts each test with cleared account and room totals and no open session. The api refers to the
// poster, so the poster is declared first.
class Awards : public ::testing::Test {
 protected:
  Awards() : api(poster, default_signing_inputs(), [] { return 0.5; }) {
    api.set_url_apicall("http://127.0.0.1:1/dbfunc2.php");
    p.reset_account();
    p.reset_room_visit();
  }
  testing::RecordingPoster poster;
  ZelmoApi api;
  Progression p;
  static constexpr double kPlayer = 42;
  static constexpr double kGuest = 0;
};

TEST_F(Awards, KillsScoreOnlyAfterTheFirstFifteenSeconds) {
  p.start_score_gain_time_limit(1000);
  // Without a session the request fails, but the local copies move anyway.
  auto early = p.award_kill(cipher_level(1), 1, kNoCap, 15999, kPlayer, api);
  // 15999 is 14999 ms after the start at 1000, one short of the limit; 16000 is exactly 15000 ms
  // after it and counts.
  EXPECT_EQ(early.points, 0);
  EXPECT_EQ(p.my_score, 0);
  EXPECT_EQ(p.my_match_score, 0);

  auto kill = p.award_kill(cipher_level(1), 1, kNoCap, 16000, kPlayer, api);
  EXPECT_EQ(kill.points, 2);  // level 1 victim, prize bonus 1
  EXPECT_EQ(p.my_score, 2);
  EXPECT_EQ(p.my_match_score, 2);
  // The refusal comes back in the result, and nothing reaches the poster.
  EXPECT_EQ(kill.sent.error, kSessionNotOpenError);
  EXPECT_TRUE(poster.posts.empty());

  auto capped = p.award_kill(cipher_level(20), 1, 5, 16000, kPlayer, api);
  // Half of level 20 is 10, the cap makes it 5, and the prize bonus of 1 is added after the cap,
  // giving 6.
  EXPECT_EQ(capped.points, 6);
}

TEST_F(Awards, TheCrownComesAtMostOncePerProtectionTime) {
  p.start_crown_protection(0);
  EXPECT_EQ(p.award_crown(24999, kPlayer, api).points, 0);
  // An award starts the protection time again: after 25000 the next crown counts at 50000, not at
  // 49999.
  EXPECT_EQ(p.award_crown(25000, kPlayer, api).points, 3);
  EXPECT_EQ(p.award_crown(49999, kPlayer, api).points, 0);
  EXPECT_EQ(p.award_crown(50000, kPlayer, api).points, 3);
  EXPECT_EQ(p.my_score, 6);
  EXPECT_EQ(p.my_match_score, 6);
}

TEST_F(Awards, GuestsGainNothingAndSendNothing) {
  // Skipping a guest is not a failure, so callers need no special case for one.
  EXPECT_FALSE(p.add_coin(p.gold_coin_value, kGuest, api).failed());
  EXPECT_FALSE(p.add_score(5, kGuest, api).failed());
  EXPECT_EQ(p.my_coin, 0);
  EXPECT_EQ(p.my_score, 0);
  // A guest's match score still counts what the match hands out.
  auto kill = p.award_kill(cipher_level(4), 0, kNoCap, 0, kGuest, api);
  // Half of level 4 with no prize bonus gives 2.
  EXPECT_EQ(kill.points, 2);
  EXPECT_EQ(p.my_match_score, 2);
  EXPECT_EQ(p.my_score, 0);
  EXPECT_TRUE(poster.posts.empty());
}

TEST_F(Awards, GainsOfALoggedInPlayerAreSent) {
  api.open_session(42);
  // The opening request is post 0. Its answer has to be signed with the secret from the same
  // inputs, or the session stays closed and the gains below are refused.
  poster.answer(0, sign_answer(lobbex_generate_fashfosh(default_signing_inputs()), "ok=1&session_key=k&queue=0"));
  ASSERT_TRUE(api.session_is_open());

  EXPECT_TRUE(p.add_coin(p.gold_coin_value, kPlayer, api).sent);
  EXPECT_TRUE(p.add_score(2, kPlayer, api).sent);
  EXPECT_EQ(p.my_coin, 3);
  EXPECT_EQ(p.my_score, 2);
  // One opening request and two gains: the coin is post 1 and the score post 2.
  ASSERT_EQ(poster.posts.size(), 3u);
  EXPECT_NE(poster.posts[1].url.find("func=coin_increment"), std::string::npos);
  EXPECT_EQ(parse_form(poster.posts[1].body)->value_or("count"), "3");
  EXPECT_NE(poster.posts[2].url.find("func=add_score"), std::string::npos);
  EXPECT_EQ(parse_form(poster.posts[2].body)->value_or("score"), "2");
  EXPECT_EQ(parse_form(poster.posts[2].body)->value_or("player_id"), "42");
}

}  // namespace
}  // namespace boomgrid
