// A process writing under load is killed with SIGKILL; every write it had
// been told was committed must be there when the database is opened again.
// Grouped commits acknowledge a write only after its group's commit, on
// SQLite and on PostgreSQL (run when BOOMGRID_TEST_POSTGRES names a server).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/web/storage/account_queries.h"
#include "server/web/storage/database.h"
#include "server/web/tests/backend_database.h"

namespace boomgrid::web {
namespace {

enum class WriteKind { transaction, one_statement };

constexpr std::string_view insert_account =
    "INSERT INTO accounts (username, username_key, password_hash, email, created_ms) VALUES ($1, $1, 'h', '', 0)";

class DatabaseCrash : public BackendDatabase {
 protected:
  // In a child process: 16 threads create accounts as fast as they can and
  // report each one on `report` once its write has returned; each account is
  // a write of its own, or one statement (Database::write_statement).
  [[noreturn]] void write_until_killed(int report, WriteKind kind) const {
    try {
      Database db(config_);
      std::vector<std::thread> writers;
      for (std::int64_t t = 0; t < 16; ++t) {
        writers.emplace_back([&db, report, t, kind] {
          try {
            for (std::int64_t n = 0;; ++n) {
              const std::int64_t key = t * 1'000'000 + n;
              const std::string name = "crash" + std::to_string(key);
              if (kind == WriteKind::transaction) {
                db.write([&](SqlConnection& c) { (void)create_account(c, name, "h", "", 0); });
              } else {
                (void)db.write_statement({insert_account, {name}});
              }
              if (::write(report, &key, sizeof key) != sizeof key) ::_exit(3);
            }
          } catch (...) {
            ::_exit(2);
          }
        });
      }
      for (auto& writer : writers) writer.join();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }

  void expect_every_acknowledged_write_after_a_kill(WriteKind kind);
};

void DatabaseCrash::expect_every_acknowledged_write_after_a_kill(WriteKind kind) {
  { Database create_schema(config_); }
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_ends[0]);
    write_until_killed(pipe_ends[1], kind);
  }
  ::close(pipe_ends[1]);

  std::set<std::int64_t> acknowledged;
  std::int64_t key = 0;
  while (acknowledged.size() < 2000 && ::read(pipe_ends[0], &key, sizeof key) == sizeof key) acknowledged.insert(key);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Reports already in the pipe were acknowledged before the kill.
  while (::read(pipe_ends[0], &key, sizeof key) == sizeof key) acknowledged.insert(key);
  ::close(pipe_ends[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
  ASSERT_GE(acknowledged.size(), 2000U);

  Database reopened(config_);
  std::set<std::string> stored;
  reopened.read([&](SqlConnection& c) {
    for (const SqlRow& row : c.query("SELECT username FROM accounts", {})) stored.insert(row.text(0));
  });
  std::size_t lost = 0;
  for (std::int64_t acked : acknowledged) lost += stored.count("crash" + std::to_string(acked)) == 0 ? 1 : 0;
  EXPECT_EQ(lost, 0U) << "of " << acknowledged.size() << " acknowledged writes";
}

TEST_P(DatabaseCrash, EveryAcknowledgedWriteSurvivesAKill) {
  expect_every_acknowledged_write_after_a_kill(WriteKind::transaction);
}

TEST_P(DatabaseCrash, EveryAcknowledgedOneStatementWriteSurvivesAKill) {
  expect_every_acknowledged_write_after_a_kill(WriteKind::one_statement);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseCrash, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         backend_name);

}  // namespace
}  // namespace boomgrid::web
