/*
 * Checks the Database class on a SQLite file: a failing write leaves no trace among concurrent
 * ones, and data and schema survive reopening. DatabaseTest gives a test an empty folder named
 * after the process and a pool of four connections. The tests open their Database inside the test
 * body, so it is closed before TearDown deletes the folder.
 */
#include "server/web/storage/database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/web/storage/account_queries.h"
#include "server/web/storage/migrations.h"

namespace boomgrid::web {
namespace {

namespace fs = std::filesystem;

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("boomgrid-web-db-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    config_.url = "sqlite:" + (dir_ / "test.sqlite3").string();
    config_.pool_size = 4;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  DatabaseConfig config_;
};

constexpr std::string_view count_accounts = "SELECT COUNT(*) FROM accounts";
constexpr std::string_view schema_version = "SELECT MAX(version) FROM schema_migrations";

TEST_F(DatabaseTest, AFailingWriteIsUndoneAloneWhileTheOthersCommit) {
  Database db(config_);
  // Eight times the pool size, so writers have to share connections. Odd numbers fail, which
  // leaves 16 accounts of 32.
  constexpr int writers = 32;
  std::atomic<int> thrown{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < writers; ++i) {
    threads.emplace_back([&, i] {
      try {
        db.write([&](SqlConnection& c) {
          (void)create_account(c, "user" + std::to_string(i), "hash", "", 0);
          // Thrown after the account was inserted, so there is something to undo.
          if (i % 2 == 1) throw SqlError("refused on purpose");
        });
      } catch (const SqlError&) {
        ++thrown;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(thrown.load(), writers / 2);
  const auto count = db.read([](SqlConnection& c) { return c.query(count_accounts, {}).at(0).integer(0); });
  EXPECT_EQ(count, writers / 2);
  // The account was stored as "user0": the lookup ignores case.
  EXPECT_TRUE(db.read([](SqlConnection& c) { return find_account_by_name(c, "USER0").has_value(); }));
  EXPECT_FALSE(db.read([](SqlConnection& c) { return find_account_by_name(c, "user1").has_value(); }));
}

TEST_F(DatabaseTest, ReopeningKeepsDataAndSchema) {
  {
    Database db(config_);
    db.write([](SqlConnection& c) { (void)create_account(c, "kept", "hash", "", 0); });
  }
  // Opens a file whose schema is already in place; the first Database was closed at the end of its
  // block.
  Database again(config_);
  EXPECT_EQ(again.read([](SqlConnection& c) { return c.query(schema_version, {}).at(0).integer(0); }),
            latest_schema_version());
  EXPECT_TRUE(again.read([](SqlConnection& c) { return find_account_by_name(c, "kept").has_value(); }));
}

}  // namespace
}  // namespace boomgrid::web
