// One player's way through the service, as the game walks it: account,
// session, score, coins, badges, power-ups, the store, password and the lists.
#include <array>

#include "server/web/storage/badge_queries.h"
#include "server/web/storage/database.h"
#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

using PlayerJourney = WebServiceTest;

// Follows the order a new player needs: register, log in to learn the player id, then ask for a
// session with that id.
TEST_P(PlayerJourney, LoginAnswersTheAccountAndOpensASession) {
  start();
  auto client = anonymous_client();
  EXPECT_EQ(client->session_call("register", {{"username", "Alice"}, {"password", "pw1"}, {"email", "a@b.c"}})
                .value_or("ok"),
            "1");
  FormFields login = client->session_call("login", {{"username", "Alice"}, {"password", "pw1"}});
  ASSERT_EQ(login.value_or("ok"), "1");
  // A missing player_id falls back to 0, which the check below then rejects.
  const auto id = static_cast<std::int64_t>(login.number_or("player_id", 0));
  EXPECT_GT(id, 0);
  EXPECT_EQ(login.value_or("score"), "0");
  EXPECT_EQ(login.value_or("coin"), "0");
  EXPECT_EQ(login.value_or("daily_score"), "0");
  // User names are unique whatever their case.
  EXPECT_EQ(client->session_call("register", {{"username", "alice"}, {"password", "x"}, {"email", ""}})
                .value_or("ok"),
            "0");

  // Uses the plain call, not a session call, because the raw answer is what is checked here: a key
  // of 32 characters and the queue field.
  FormFields session = client->call("get_session", {{"user_id", std::to_string(id)}});
  EXPECT_FALSE(session.has("error"));
  EXPECT_EQ(session.value_or("session_key").size(), 32u);
  EXPECT_TRUE(session.has("queue"));
}

// Ann gains 4 and Bob 6 on the first day, then Ann gains 5 on the second. This makes the two lists
// disagree: Bob leads the first day, Ann stands alone on the second, and Ann leads the all-time
// list with 4 + 5 = 9 against 6.
TEST_P(PlayerJourney, ScoreAndCoinsReachTheAccountAndBothLists) {
  start();
  Player ann = make_player(*harness, "Ann");
  Player bob = make_player(*harness, "Bob");
  EXPECT_EQ(ann.client->session_call("add_score", {{"player_id", std::to_string(ann.id)}, {"score", "4"}})
                .value_or("ok"),
            "1");
  EXPECT_EQ(bob.client->session_call("add_score", {{"player_id", std::to_string(bob.id)}, {"score", "6"}})
                .value_or("ok"),
            "1");
  EXPECT_EQ(ann.client->session_call("coin_increment", {{"player_id", std::to_string(ann.id)}, {"count", "3"}})
                .value_or("ok"),
            "1");

  FormFields daily = ann.client->session_call("get_daily_highscores", {});
  ASSERT_EQ(daily.value_or("score_cnt"), "2");
  EXPECT_EQ(daily.value_or("username_0"), "Bob");
  EXPECT_EQ(daily.value_or("score_0"), "6");
  EXPECT_EQ(daily.value_or("username_1"), "Ann");

  // The next UTC day starts an empty daily list; the all-time list keeps both.
  harness->advance_ms(24LL * 3600 * 1000);
  // Ann goes on with the client she had before the clock moved a full day, so this also needs her
  // session to last across the jump.
  EXPECT_EQ(ann.client->session_call("add_score", {{"player_id", std::to_string(ann.id)}, {"score", "5"}})
                .value_or("ok"),
            "1");
  daily = ann.client->session_call("get_daily_highscores", {});
  ASSERT_EQ(daily.value_or("score_cnt"), "1");
  EXPECT_EQ(daily.value_or("username_0"), "Ann");
  EXPECT_EQ(daily.value_or("score_0"), "5");
  FormFields alltime = ann.client->session_call("get_alltime_highscores", {});
  ASSERT_EQ(alltime.value_or("score_cnt"), "2");
  EXPECT_EQ(alltime.value_or("username_0"), "Ann");
  EXPECT_EQ(alltime.value_or("score_0"), "9");

  // A fresh log-in reads the account itself: the total score spans both days, the daily score
  // holds the second day only, and the coins from the first day are untouched by the change of
  // day.
  FormFields login = anonymous_client()->session_call("login", {{"username", "Ann"}, {"password", "secret1"}});
  EXPECT_EQ(login.value_or("score"), "9");
  EXPECT_EQ(login.value_or("coin"), "3");
  EXPECT_EQ(login.value_or("daily_score"), "5");
}

// Creates 33 players for lists of 30, so the three lowest scores must fall out.
TEST_P(PlayerJourney, HighScoreListsHoldThirtyHighestFirst) {
  start();
  auto writer = anonymous_client();
  for (int i = 1; i <= 33; ++i) {
    Player p = make_player(*harness, "player" + std::to_string(i));
    // 7 and 33 have no common factor, so no remainder repeats. Player 1 gets 8 points, player 14
    // gets 33 and player 33 gets 1, which keeps the order of registration from matching the order
    // of rank.
    const int points = (i * 7) % 33 + 1;  // every value from 1 to 33 once
    // Sends the points in steps of at most 5, so 33 goes out as six fives and a three. The lists
    // must therefore rank the sums, not single gains.
    for (int left = points; left > 0; left -= 5) {
      const int step = left < 5 ? left : 5;
      EXPECT_TRUE(is_ok(p.client->session_call("add_score", {{"player_id", std::to_string(p.id)}, {"score", std::to_string(step)}})));
    }
  }
  // The clock is not moved in this test, so the daily and the all-time list must hold the same
  // scores.
  for (const char* function : {"get_daily_highscores", "get_alltime_highscores"}) {
    FormFields list = writer->session_call(function, {});
    ASSERT_EQ(list.value_or("score_cnt"), "30") << function;
    // Row 0 holds 33 and row 29 holds 4; the players with 3, 2 and 1 points are left out.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(list.value_or("score_" + std::to_string(i)), std::to_string(33 - i));
  }
}

// Counts bombs_placed up in steps of 1, 3 and 6, so its total goes 1, 4, 10. Badge 1 comes with
// the first step and badge 2 with the last, while the step between them announces nothing.
TEST_P(PlayerJourney, BadgeIsAnnouncedOnceWhenItsCounterCrossesTheThreshold) {
  start();
  Player p = make_player(*harness, "Carla");
  const std::string id = std::to_string(p.id);
  FormFields first =
      p.client->session_call("badge_increment_counter", {{"user_id", id}, {"counter_name", "bombs_placed"}, {"count", "1"}});
  EXPECT_EQ(first.value_or("ok"), "1");
  EXPECT_EQ(first.value_or("badge_id"), "1");
  EXPECT_EQ(first.value_or("image"), "first_bomb");
  EXPECT_EQ(first.value_or("badge_name"), "First Bomb");

  // The total is now 4: badge 1 is already owned and badge 2 not yet reached, so the answer
  // succeeds without any badge fields.
  FormFields again =
      p.client->session_call("badge_increment_counter", {{"user_id", id}, {"counter_name", "bombs_placed"}, {"count", "3"}});
  EXPECT_EQ(again.value_or("ok"), "1");
  EXPECT_FALSE(again.has("badge_name"));

  // 4 + 6 = 10 reaches badge 2. The count sent is only 6, so the stored total matters as well as
  // the step.
  FormFields crossing =
      p.client->session_call("badge_increment_counter", {{"user_id", id}, {"counter_name", "bombs_placed"}, {"count", "6"}});
  EXPECT_EQ(crossing.value_or("badge_id"), "2");

  // A different counter keeps its own total: 5 deaths neither add to the bombs nor earn a badge
  // here.
  FormFields other =
      p.client->session_call("badge_increment_counter", {{"user_id", id}, {"counter_name", "death"}, {"count", "5"}});
  EXPECT_EQ(other.value_or("ok"), "1");
  EXPECT_FALSE(other.has("badge_name"));

  FormFields badges = p.client->session_call("player_get_badges", {{"user_id", id}});
  EXPECT_EQ(badges.value_or("ok"), "1");
  ASSERT_EQ(badges.value_or("badge_cnt"), "2");
  EXPECT_EQ(badges.value_or("badge0_badge_id"), "1");
  EXPECT_EQ(badges.value_or("badge0_badge_image"), "first_bomb");
  EXPECT_EQ(badges.value_or("badge1_badge_id"), "2");

  // A counter name the service does not know is refused, and the storage check below confirms that
  // it left no total.
  EXPECT_EQ(p.client->session_call("badge_increment_counter",
                                   {{"user_id", id}, {"counter_name", "made_up"}, {"count", "1"}})
                .value_or("ok"),
            "0");

  // The service's storage holds the totals the calls added up, and nothing
  // for a counter never counted or refused.
  DatabaseConfig config;
  // Opens the same storage the running service uses, by the backend this run was given, to read
  // totals that the calls above do not return.
  config.url = harness->backend() == Backend::postgresql ? harness->postgres_url()
                                                         : default_sqlite_url(harness->sqlite_dir());
  config.pool_size = 1;
  Database store(config);
  // Expected in the order read: 1 + 3 + 6 = 10 for bombs_placed, 5 for death, then 0 for kill,
  // which was never sent, and 0 for the refused made_up.
  const auto totals = store.read([&](SqlConnection& c) {
    return std::array<std::int64_t, 4>{counter_total(c, p.id, "bombs_placed"), counter_total(c, p.id, "death"),
                                       counter_total(c, p.id, "kill"), counter_total(c, p.id, "made_up")};
  });
  EXPECT_EQ(totals, (std::array<std::int64_t, 4>{10, 5, 0, 0}));
}

// Walks one player from an empty purse through two purchases to the last use of both power-ups.
// Offer 1 is a shield for 3 coins that lasts 2 matches, and offer 3 is a speed_up for 3 coins that
// lasts 3.
TEST_P(PlayerJourney, StoreSellsPowerUpsThatMatchStartsCountDown) {
  start();
  Player p = make_player(*harness, "Dora");
  const std::string id = std::to_string(p.id);
  FormFields offers = p.client->session_call("shop_get_inventory", {{"powerup_type", "shield"}});
  ASSERT_EQ(offers.value_or("powerup_cnt"), "2");
  EXPECT_EQ(offers.value_or("shop_id_0"), "1");
  EXPECT_EQ(offers.value_or("powerup_type_0"), "shield");
  EXPECT_EQ(offers.value_or("coin_price_0"), "3");
  EXPECT_EQ(offers.value_or("duration_0"), "2");

  // The new account has no coins yet, so this must fail with a reason and must not leave a shield
  // behind; the duration of 2 checked later would otherwise be higher.
  FormFields poor = p.client->session_call("shop_buy_powerup", {{"player_id", id}, {"shop_id", "1"}});
  EXPECT_EQ(poor.value_or("ok"), "0");
  EXPECT_FALSE(poor.value_or("error").empty());

  // Two gains of 3 give 6 coins, enough for exactly the two purchases that follow: 6 to 3, then 3
  // to 0.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(is_ok(p.client->session_call("coin_increment", {{"player_id", id}, {"count", "3"}})));
  FormFields bought = p.client->session_call("shop_buy_powerup", {{"player_id", id}, {"shop_id", "1"}});
  EXPECT_EQ(bought.value_or("ok"), "1");
  EXPECT_EQ(bought.value_or("coin"), "3");
  bought = p.client->session_call("shop_buy_powerup", {{"player_id", id}, {"shop_id", "3"}});
  EXPECT_EQ(bought.value_or("coin"), "0");
  EXPECT_EQ(p.client->session_call("shop_buy_powerup", {{"player_id", id}, {"shop_id", "99"}}).value_or("ok"), "0");

  // Passing "0" only lists the power-ups, while "1" stands for a match start and takes one from
  // each duration after answering.
  auto list = [&](const char* decrement) {
    return p.client->session_call("player_get_powerups", {{"player_id", id}, {"decrement", decrement}});
  };
  FormFields owned = list("0");
  ASSERT_EQ(owned.value_or("powerup_cnt"), "2");
  EXPECT_EQ(owned.value_or("powerup_name_0"), "shield");
  EXPECT_EQ(owned.value_or("powerup_duration_0"), "2");
  EXPECT_EQ(owned.value_or("powerup_name_1"), "speed_up");
  EXPECT_EQ(owned.value_or("powerup_duration_1"), "3");
  EXPECT_EQ(list("0").value_or("powerup_duration_0"), "2");  // listing counts nothing

  // A match start answers what that match may use, then counts it.
  EXPECT_EQ(list("1").value_or("powerup_duration_0"), "2");
  // The answer shows the value before the count, so a shield of 2 is reported as 2, 1, 0 over
  // three starts.
  EXPECT_EQ(list("1").value_or("powerup_duration_0"), "1");
  EXPECT_EQ(list("1").value_or("powerup_duration_0"), "0");
  owned = list("1");
  EXPECT_EQ(owned.value_or("powerup_duration_0"), "0");  // never below 0
  // The speed_up began at 3 and each start counted it too, so the first three starts used it up
  // and the fourth reports 0.
  EXPECT_EQ(owned.value_or("powerup_duration_1"), "0");
}

TEST_P(PlayerJourney, PasswordChangeNeedsTheOldPassword) {
  start();
  Player p = make_player(*harness, "Emil", "first");
  const std::string id = std::to_string(p.id);
  FormFields wrong = p.client->session_call("player_change_password",
                                            {{"user_id", id}, {"old_pass", "nope"}, {"new_pass", "second"}});
  EXPECT_EQ(wrong.value_or("ok"), "0");
  EXPECT_FALSE(wrong.value_or("error").empty());
  // The right old password still works after the failed attempt, so that attempt changed nothing.
  EXPECT_EQ(p.client->session_call("player_change_password",
                                   {{"user_id", id}, {"old_pass", "first"}, {"new_pass", "second"}})
                .value_or("ok"),
            "1");
  // Logs in anew to test the stored password: the old one must now fail and the new one must pass.
  auto client = anonymous_client();
  EXPECT_EQ(client->session_call("login", {{"username", "Emil"}, {"password", "first"}}).value_or("ok"), "0");
  EXPECT_EQ(client->session_call("login", {{"username", "Emil"}, {"password", "second"}}).value_or("ok"), "1");
}

// Sets up three holders of the old password: the owner with a session, a second client with a
// session, and a third that has logged in but not opened one. After the owner changes the
// password, only the owner may go on.
TEST_P(PlayerJourney, PasswordChangeEndsEveryOtherSession) {
  start();
  Player owner = make_player(*harness, "Fynn", "first");
  const std::string id = std::to_string(owner.id);
  // Someone who knew the old password: one with a session, one just logged in.
  auto with_session = anonymous_client();
  ASSERT_TRUE(is_ok(with_session->session_call("login", {{"username", "Fynn"}, {"password", "first"}})));
  ASSERT_TRUE(with_session->open_session(owner.id));
  // Stops after the log-in on purpose; the session is asked for only after the password has
  // changed.
  auto just_logged_in = anonymous_client();
  ASSERT_TRUE(is_ok(just_logged_in->session_call("login", {{"username", "Fynn"}, {"password", "first"}})));

  ASSERT_TRUE(is_ok(owner.client->session_call("player_change_password",
                                               {{"user_id", id}, {"old_pass", "first"}, {"new_pass", "second"}})));
  FormFields refused = with_session->session_call("add_score", {{"player_id", id}, {"score", "1"}});
  EXPECT_EQ(refused.value_or("error"), "The session has ended, please log in again");
  // A log-in made with the old password must not be turned into a session afterwards, or it would
  // outlast the change.
  EXPECT_FALSE(just_logged_in->open_session(owner.id));
  // The session that made the change stays valid, so the owner need not log in again.
  EXPECT_TRUE(is_ok(owner.client->session_call("add_score", {{"player_id", id}, {"score", "1"}})));
}

TEST_P(PlayerJourney, ClientConfigurationListsEveryKeyInFileOrder) {
  start();
  FormFields config = anonymous_client()->session_call("get_client_config", {});
  EXPECT_EQ(config.value_or("ok"), "1");
  // The keys and values come as numbered pairs, cck_N with ccv_N, and cck_count tells how many
  // there are. Checking entries 0 and 2 by position pins the order as well as the content.
  ASSERT_EQ(config.value_or("cck_count"), "4");
  EXPECT_EQ(config.value_or("cck_0"), "client_bomb_exp_time");
  EXPECT_EQ(config.value_or("ccv_0"), "2500");
  EXPECT_EQ(config.value_or("cck_2"), "client_bonus_pack_drop_array");
  // The array arrives as its literal text, so its quotes, commas and brackets must survive the
  // encoding of the form answer.
  EXPECT_EQ(config.value_or("ccv_2"), R"([["none",6],["bomb",1],["fire",1]])");
}

BOOMGRID_WEB_BACKENDS(PlayerJourney);

}  // namespace
}  // namespace boomgrid::web::testing
