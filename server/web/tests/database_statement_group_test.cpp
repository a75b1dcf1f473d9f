// One-statement writes (Database::write_statement) from more writers than
// the pool has connections are committed in groups. Each writer must get its
// own statement's rows, a statement the database refuses must fail alone,
// and every other write of its group must hold exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "server/web/storage/account_queries.h"
#include "server/web/storage/database.h"
#include "server/web/tests/backend_database.h"

namespace boomgrid::web {
namespace {

using StatementGroups = BackendDatabase;

constexpr std::string_view add_coins_returning =
    "UPDATE accounts SET coins = coins + $1 WHERE id = $2 RETURNING id, coins";
constexpr std::string_view coins_of = "SELECT coins FROM accounts WHERE id = $1";

TEST_P(StatementGroups, EachWriterGetsItsOwnRowsAndOnlyTheRefusedOneFails) {
  Database db(config_);
  constexpr int writers = 32;
  constexpr int rounds = 20;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < writers; ++i)
    ids.push_back(db.write([&](SqlConnection& c) { return create_account(c, "g" + std::to_string(i), "h", "", 0).value(); }));

  // Every fifth writer asks for a gain that would take its coins below zero,
  // which the table refuses, in every round.
  auto refused = [](int writer) { return writer % 5 == 0; };
  std::atomic<int> wrong_rows{0};
  std::atomic<int> failures{0};
  std::atomic<int> unexpected_failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&, w] {
      for (int round = 1; round <= rounds; ++round) {
        try {
          const SqlRows rows =
              db.write_statement({add_coins_returning, {std::int64_t{refused(w) ? -1'000 : 3}, ids[w]}});
          if (rows.size() != 1 || rows[0].integer(0) != ids[w] || rows[0].integer(1) != 3 * round) ++wrong_rows;
          if (refused(w)) ++unexpected_failures;
        } catch (const SqlError&) {
          ++failures;
          if (!refused(w)) ++unexpected_failures;
        }
      }
    });
  }
  for (auto& t : threads) t.join();

  EXPECT_EQ(wrong_rows.load(), 0);
  EXPECT_EQ(unexpected_failures.load(), 0);
  EXPECT_EQ(failures.load(), rounds * (writers / 5 + 1));
  for (int w = 0; w < writers; ++w) {
    const auto coins = db.read([&](SqlConnection& c) { return c.query(coins_of, {ids[w]}).at(0).integer(0); });
    EXPECT_EQ(coins, refused(w) ? 0 : 3 * rounds) << "writer " << w;
  }
  // And the pool goes on working for writes of either kind.
  db.write([&](SqlConnection& c) { (void)c.execute("UPDATE accounts SET coins = 1 WHERE id = $1", {ids[0]}); });
  EXPECT_EQ(db.write_statement({add_coins_returning, {std::int64_t{1}, ids[0]}}).at(0).integer(1), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementGroups, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         backend_name);

}  // namespace
}  // namespace boomgrid::web
