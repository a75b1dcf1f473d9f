// On PostgreSQL a score or coin gain is one statement of the schema
// (gain_write.h); on SQLite the service does the same work itself with
// use_session() and take_gain_allowance(). The same requests sent both ways,
// to two accounts alike, must get the same outcomes and leave the same rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/web/api/replay_window.h"
#include "server/web/storage/account_queries.h"
#include "server/web/storage/gain_write.h"
#include "server/web/storage/progress_queries.h"
#include "server/web/storage/session_queries.h"
#include "server/web/tests/backend_database.h"

namespace boomgrid::web {
namespace {

// One hour. In the idle journey request 105 comes 3'600'001 ms after 103 but 3'599'501 ms after
// 104, so its outcome shows whether 104 moved the stored last use.
constexpr std::int64_t idle_limit_ms = 3'600'000;
constexpr std::int64_t day_ms = 86'400'000;

// Written as just {number, now_ms}, a request is a score gain of 5 that names the session's own
// player.
struct Request {
  std::int64_t number;
  std::int64_t now_ms;
  Gain gain = Gain::score;
  std::int64_t amount = 5;
  bool names_own_player = true;
};

// The service's own way, as the dispatcher runs it in one transaction.
GainOutcome gain_in_service(Database& db, const std::string& digest, std::int64_t account, const Request& r,
                            const GainRule& rule) {
  return db.write([&](SqlConnection& c) {
    // Runs first, so an accepted number is used up whatever the checks below decide. The early
    // returns do not throw, so the transaction still commits and the used number stays stored.
    const SessionUse use = use_session(c, digest, r.number, r.now_ms, idle_limit_ms);
    if (use.status == SessionStatus::replay) return GainOutcome::replay;
    if (use.status != SessionStatus::ok) return GainOutcome::ended;
    if (!r.names_own_player) return GainOutcome::other_player;
    // Draws on the allowance before anything is added, so a refusal leaves score and coins as they
    // were.
    if (!take_gain_allowance(c, account, r.gain, r.amount, r.now_ms, rule)) return GainOutcome::refused;
    if (r.gain == Gain::score) {
      // Whole division gives the day number: 11 * day_ms - 1 falls on day 10, 11 * day_ms on day
      // 11.
      add_score(c, account, r.amount, r.now_ms / day_ms);
    } else {
      add_coins(c, account, r.amount);
    }
    return GainOutcome::ok;
  });
}

GainOutcome gain_in_one_statement(Database& db, const std::string& digest, std::int64_t account, const Request& r,
                                  const GainRule& rule) {
  // 777 stands for another player: the test creates only 16 accounts, two for each of the 8
  // journeys. The day is worked out here and passed in, by the same division as in
  // gain_in_service().
  return write_gain(db, {digest, r.number, r.now_ms, idle_limit_ms,
                         r.names_own_player ? std::optional<std::int64_t>(account) : std::optional<std::int64_t>(777),
                         r.gain, r.amount, r.now_ms / day_ms, rule});
}

// Every column either way may change, with the account's own id left out.
std::string rows_of(Database& db, std::int64_t account, const std::string& digest) {
  // One line of text per row lets a single EXPECT_EQ compare three tables and print both states
  // when they differ. Sorting by day keeps the text equal for equal rows.
  return db.read([&](SqlConnection& c) {
    std::string text;
    for (const SqlRow& row :
         c.query("SELECT score, coins, score_allowance, coin_allowance, allowance_ms FROM accounts WHERE id = $1",
                 {account}))
      text += "account " + std::to_string(row.integer(0)) + " " + std::to_string(row.integer(1)) + " " +
              std::to_string(row.integer(2)) + " " + std::to_string(row.integer(3)) + " " +
              std::to_string(row.integer(4)) + "\n";
    for (const SqlRow& row : c.query(
             "SELECT queue_highest, queue_seen, last_used_ms FROM sessions WHERE key_digest = $1", {digest}))
      text += "session " + std::to_string(row.integer(0)) + " " + std::to_string(row.integer(1)) + " " +
              std::to_string(row.integer(2)) + "\n";
    for (const SqlRow& row :
         c.query("SELECT day, score FROM daily_scores WHERE account_id = $1 ORDER BY day", {account}))
      text += "day " + std::to_string(row.integer(0)) + " " + std::to_string(row.integer(1)) + "\n";
    return text;
  });
}

// The requests run in order against one session, and the first one's time sets when that session
// was created, so the list must not be empty.
struct Journey {
  const char* name;
  std::vector<Request> requests;
};

// Sessions start at number 100, so 101 is the first usable one. In the first journey 200 moves the
// window to 137..200: 137 is still accepted, while 136, 64 below the highest, is too old.
const std::vector<Journey>& journeys() {
  constexpr std::int64_t t = 10 * day_ms;  // a day with no daily score yet
  static const std::vector<Journey> list = {
      {"numbers in order, out of order, repeated and too old",
       {{101, t}, {103, t + 10}, {102, t + 20}, {103, t + 30}, {101, t + 40}, {200, t + 50}, {137, t + 60},
        {136, t + 70}, {199, t + 80}, {200, t + 90}}},
      {"numbers so far below the window that their distance overflows a shift",
       {{101, t}, {101 - 5'000'000'000LL, t + 1}, {-4'000'000'000'000'000'000LL, t + 2}, {102, t + 3}}},
      {"a jump past the whole window, then the numbers just inside and outside it",
       {{101, t}, {101 + replay_window_size, t + 1}, {102, t + 2}, {101 + replay_window_size - 63, t + 3},
        {101 + replay_window_size - 64, t + 4}}},
      {"the allowance runs out, refills with time, and holds only a burst",
       {{101, t, Gain::score, 60}, {102, t + 1, Gain::score, 60}, {103, t + 2, Gain::score, 30},
        {104, t + 7'500, Gain::score, 10}, {105, t + 7'501, Gain::score, 20}, {106, t + 500'000, Gain::score, 80},
        {107, t + 500'001, Gain::score, 5}}},
      {"coins draw on their own allowance and add no daily score",
       {{101, t, Gain::coins, 3}, {102, t + 1, Gain::score, 84}, {103, t + 2, Gain::coins, 3},
        {104, t + 3, Gain::coins, 300}, {105, t + 4, Gain::score, 1}}},
      {"another player's id uses the number up and gains nothing",
       {{101, t, Gain::score, 5, false}, {101, t + 1}, {102, t + 2}}},
      {"the last use is written once a minute old; the session ends when idle too long",
       {{101, t}, {102, t + 59'000}, {103, t + 60'000}, {104, t + 60'500}, {105, t + 60'000 + idle_limit_ms + 1},
        {106, t + 60'000 + idle_limit_ms + 2}}},
      {"a gain across midnight counts for each day",
       {{101, 11 * day_ms - 1}, {102, 11 * day_ms}, {103, 11 * day_ms + 1}}},
  };
  return list;
}

using GainWriteTest = BackendDatabase;

// No outcome is written down here: what the service's way gives is the expected one. A change to
// the gain rules therefore has to be made in both ways to keep this test passing.
TEST_P(GainWriteTest, TheOneStatementGainAnswersAndStoresAsTheServiceDoes) {
  Database db(config_);
  const GainRule rule{21, 60, 15'000, 4};
  int pair = 0;
  for (const Journey& journey : journeys()) {
    SCOPED_TRACE(journey.name);
    // All journeys share one database, so the counter keeps account names and digests distinct.
    ++pair;
    const std::string service_digest = "service" + std::to_string(pair);
    const std::string statement_digest = "statement" + std::to_string(pair);
    const auto [service_account, statement_account] = db.write([&](SqlConnection& c) {
      const auto a = create_account(c, "svc" + std::to_string(pair), "h", "", 0).value();
      const auto b = create_account(c, "stm" + std::to_string(pair), "h", "", 0).value();
      // Number 100 counts as used already. The session begins 1 ms before the first request, so it
      // cannot have been idle too long when that arrives.
      create_session(c, service_digest, a, 100, journey.requests.front().now_ms - 1);
      create_session(c, statement_digest, b, 100, journey.requests.front().now_ms - 1);
      return std::pair{a, b};
    });
    for (size_t i = 0; i < journey.requests.size(); ++i) {
      const Request& r = journey.requests[i];
      const GainOutcome expected = gain_in_service(db, service_digest, service_account, r, rule);
      EXPECT_EQ(gain_in_one_statement(db, statement_digest, statement_account, r, rule), expected)
          << "request " << i << " (number " << r.number << ")";
      // Compared after every request and not once at the end, so a difference is reported at the
      // request that caused it.
      EXPECT_EQ(rows_of(db, statement_account, statement_digest), rows_of(db, service_account, service_digest))
          << "after request " << i << " (number " << r.number << ")";
    }
  }
}

// The statement is PostgreSQL's own; SQLite takes the service's way only.
INSTANTIATE_TEST_SUITE_P(Backends, GainWriteTest, ::testing::Values(Backend::postgresql), backend_name);

}  // namespace
}  // namespace boomgrid::web
