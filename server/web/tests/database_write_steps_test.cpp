// A statement whose answer nobody waits for (execute_later) may fail only
// when a later statement, the savepoint's release or the commit is answered.
// Such a failure, like a failure of the caller's own code after a statement
// was queued, must undo that write alone, in a transaction of its own or in
// a group, and leave every pooled connection usable.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "server/web/storage/account_queries.h"
#include "server/web/storage/database.h"
#include "server/web/storage/progress_queries.h"
#include "server/web/tests/backend_database.h"

namespace boomgrid::web {
namespace {

using WriteSteps = BackendDatabase;

constexpr std::string_view coins_of = "SELECT coins FROM accounts WHERE id = $1";

enum class Ending { commits, fails_in_the_database, throws_after_queueing };

// One write that gives an account 5 coins and then ends as `ending` says.
void give_five(Database& db, std::int64_t account, Ending ending) {
  db.write([&](SqlConnection& c) {
    add_coins(c, account, 5);
    if (ending == Ending::fails_in_the_database) add_coins(c, account, -1'000);  // below zero: refused by the table
    if (ending == Ending::throws_after_queueing) throw SqlError("refused on purpose");
  });
}

TEST_P(WriteSteps, ALateFailureUndoesItsOwnWriteAloneAndTheConnectionsGoOn) {
  Database db(config_);
  constexpr int accounts = 24;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < accounts; ++i) {
    ids.push_back(
        db.write([&](SqlConnection& c) { return create_account(c, "steps" + std::to_string(i), "h", "", 0).value(); }));
  }
  auto ending_of = [](int i) { return static_cast<Ending>(i % 3); };
  std::atomic<int> failed{0};
  auto give = [&](int i) {
    try {
      give_five(db, ids[i], ending_of(i));
    } catch (const SqlError&) {
      ++failed;
    }
  };

  // One at a time: every write is a transaction of its own.
  for (int i = 0; i < accounts; ++i) give(i);
  // All at once: more writers than connections, so writes are grouped, one savepoint each.
  std::vector<std::thread> writers;
  for (int i = 0; i < accounts; ++i) writers.emplace_back(give, i);
  for (auto& w : writers) w.join();

  EXPECT_EQ(failed.load(), 2 * (accounts / 3) * 2);
  for (int i = 0; i < accounts; ++i) {
    const auto coins = db.read([&](SqlConnection& c) { return c.query(coins_of, {ids[i]}).at(0).integer(0); });
    EXPECT_EQ(coins, ending_of(i) == Ending::commits ? 10 : 0) << "account " << i;
  }

  // Every connection of the pool still works afterwards.
  writers.clear();
  for (int i = 0; i < 16; ++i) writers.emplace_back([&] { give_five(db, ids[0], Ending::commits); });
  for (auto& w : writers) w.join();
  EXPECT_EQ(db.read([&](SqlConnection& c) { return c.query(coins_of, {ids[0]}).at(0).integer(0); }), 10 + 16 * 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, WriteSteps, ::testing::Values(Backend::sqlite, Backend::postgresql), backend_name);

}  // namespace
}  // namespace boomgrid::web
