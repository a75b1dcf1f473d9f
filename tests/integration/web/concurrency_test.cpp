// Parallel requests must add up exactly: no purchase lost or doubled, coins
// never below zero, every score gain counted once.
#include <atomic>
#include <thread>
#include <vector>

#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

using Concurrency = WebServiceTest;

// Ten increments of 3 give 30 coins, and fifty requests for an offer that costs 3 compete for
// them. Exactly 30 / 3 = 10 may succeed; the other 40 must be refused for lack of coins.
TEST_P(Concurrency, FiftyParallelPurchasesBuyExactlyWhatTheCoinsPay) {
  start();
  Player p = make_player(*harness, "Paula");
  const std::string id = std::to_string(p.id);
  for (int i = 0; i < 10; ++i)  // 30 coins: ten offers of 3
    ASSERT_EQ(p.client->session_call("coin_increment", {{"player_id", id}, {"count", "3"}}).value_or("ok"), "1");

  // One session, fifty numbers in flight at once, as a burst from one game would be.
  const std::int64_t first = p.client->next_queue();
  // Atomic because all fifty threads raise them. An answer that is neither a purchase nor this
  // refusal counts in neither, so the totals 10 and 40 also show that no request ended in another
  // way.
  std::atomic<int> bought{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 50; ++i) {
    threads.emplace_back([&, i] {
      // Each thread has its own client and passes the session's key and number by hand, so the
      // queue counter of p.client is left alone while the threads run.
      ApiClient client(harness->port(), harness->secret());
      FormFields fields{{"player_id", id},
                        {"shop_id", "1"},
                        {"session_queue", std::to_string(first + i)},
                        {"session_key", p.client->session_key()}};
      FormFields answer = client.call("shop_buy_powerup", fields);
      if (answer.value_or("ok") == "1") {
        ++bought;
      } else if (answer.value_or("error") == "Not enough coins") {
        ++refused;
      }
    });
  }
  for (auto& t : threads) t.join();
  // The threads used up first to first + 49, so the shared client moves on to first + 50 before
  // its next session call.
  p.client->set_queue(first + 50);
  EXPECT_EQ(bought.load(), 10);
  EXPECT_EQ(refused.load(), 40);

  FormFields owned = p.client->session_call("player_get_powerups", {{"player_id", id}, {"decrement", "0"}});
  EXPECT_EQ(owned.value_or("powerup_name_0"), "shield");
  EXPECT_EQ(owned.value_or("powerup_duration_0"), "20");
  FormFields login = anonymous_client()->session_call("login", {{"username", "Paula"}, {"password", "secret1"}});
  EXPECT_EQ(login.value_or("coin"), "0");
}

TEST_P(Concurrency, ThousandParallelScoreGainsAddUpExactly) {
  start();
  constexpr int clients = 50;
  constexpr int calls_each = 20;
  Player owner = make_player(*harness, "Quinn");
  // Fifty sessions of the same player (fifty log-ins), each sending its own numbers.
  std::vector<std::unique_ptr<ApiClient>> sessions;
  // The log-ins finish before any thread starts, and thread i then uses only sessions[i], so no
  // two threads share a client.
  for (int i = 0; i < clients; ++i) {
    sessions.push_back(anonymous_client());
    ASSERT_EQ(sessions.back()->login_and_open_session("Quinn", "secret1"), owner.id);
  }
  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < calls_each; ++k) {
        FormFields answer =
            sessions[i]->session_call("add_score", {{"player_id", std::to_string(owner.id)}, {"score", "3"}});
        if (answer.value_or("ok") == "1") ++accepted;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(accepted.load(), clients * calls_each);

  FormFields login = anonymous_client()->session_call("login", {{"username", "Quinn"}, {"password", "secret1"}});
  // 50 sessions times 20 calls times 3 points make 3000; one lost update would leave less.
  EXPECT_EQ(login.value_or("score"), std::to_string(3 * clients * calls_each));
  EXPECT_EQ(login.value_or("daily_score"), std::to_string(3 * clients * calls_each));
}

BOOMGRID_WEB_BACKENDS(Concurrency);

}  // namespace
}  // namespace boomgrid::web::testing
