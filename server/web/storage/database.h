#pragma once
// A pool of connections to one database, handing out whole transactions.
//
// Each commit costs a durable flush (SQLite: a write of every page it
// touched; PostgreSQL: a flush of its log), so writes of this process are
// committed in groups: a writer that finds a write lane free runs the writes
// queued so far in one transaction on it, each inside a savepoint of its own,
// and commits them together; writes that arrive while every lane is busy
// join the next group. A write that throws is rolled back alone; the others
// keep their effect. SQLite allows one writer per file, so it has one lane of
// its own; on PostgreSQL every idle pooled connection is a lane, so writes run
// side by side on row locks while connections are free and are grouped once
// they are all busy. A write caught in a lock cycle between two groups is rolled
// back to its savepoint and run again.
//
// A write that is one statement on its own (write_statement) is grouped the
// same way but without savepoints: on PostgreSQL a group of them goes out as
// one batch, its BEGIN, statements and COMMIT sent at once, so that a group
// costs one round trip and one flush of the log whatever its size, and a
// write alone costs one round trip in all. When the database refuses a
// statement of a group, the group's transaction holds nothing, and each of
// its writes runs again in a transaction of its own, so that only the
// failing one fails.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "server/web/storage/postgres_link.h"
#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

struct DatabaseConfig {
  std::string url;          // "sqlite:PATH" or "postgresql://..."
  std::string password;     // PostgreSQL only
  std::string sqlite_synchronous = "NORMAL";
  int pool_size = 4;
  PostgresOptions postgres;
};

struct DatabaseHealth {
  std::uint64_t errors = 0;         // PostgreSQL: failed statements and connections
  std::uint64_t reconnections = 0;  // PostgreSQL: connections made again after a loss
  bool connected = true;            // PostgreSQL: false from a failed connection attempt until one succeeds
};

class Database {
 public:
  // Opens the pool and brings the schema up to date. Throws SqlError.
  explicit Database(const DatabaseConfig& config);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  [[nodiscard]] SqlDialect dialect() const { return dialect_; }

  // True when an idle connection is had and answers within `timeout`.
  [[nodiscard]] bool ping(std::chrono::milliseconds timeout);
  [[nodiscard]] DatabaseHealth health() const;

  // Runs `work` in one transaction: committed when it returns, rolled back
  // when it throws (the exception goes on to the caller).
  template <class Work>
  auto write(Work&& work) {
    using Result = std::invoke_result_t<Work, SqlConnection&>;
    if constexpr (std::is_void_v<Result>) {
      run_grouped([&](SqlConnection& c) { work(c); });
    } else {
      std::optional<Result> result;
      run_grouped([&](SqlConnection& c) { result.emplace(work(c)); });
      return std::move(*result);
    }
  }
  // Runs `statement` as a write of its own, its checks and effects all inside
  // it (on PostgreSQL typically a function of the schema), and gives its rows
  // once committed. Throws SqlError when it failed or its commit did.
  SqlRows write_statement(SqlStatement statement);

  template <class Work>
  auto read(Work&& work) {
    return transact(false, std::forward<Work>(work));
  }

 private:
  struct GroupedWrite;
  struct GroupedStatement;
  std::unique_ptr<SqlConnection> connect() const;
  // Queues `mine` and returns once a group holding it has committed on one
  // of `lanes`; whenever a lane is free this thread commits the queued group.
  template <class Entry, class Commit>
  void join_group(Entry& mine, std::vector<Entry*>& queue, std::vector<SqlConnection*>& lanes, Commit commit);
  // Runs `work` in the next group commit; rethrows what it threw.
  void run_grouped(const std::function<void(SqlConnection&)>& work);
  void commit_group(SqlConnection& lane, const std::vector<GroupedWrite*>& group);
  static void commit_alone(SqlConnection& lane, GroupedWrite& write);
  static void run_in_savepoint(SqlConnection& lane, GroupedWrite& write);
  static void commit_statements(SqlConnection& lane, const std::vector<GroupedStatement*>& group);
  void checkpoint_loop();
  // Runs `work` while no grouped write commits (SQLite's checkpoints).
  void with_writes_held(const std::function<void()>& work);
  SqlConnection* acquire();
  void release(SqlConnection* connection);
  // Wakes the first queued writer of each kind, which commits the next group
  // once a lane is free. Under pool_mutex_.
  void wake_next_writers();

  template <class Work>
  auto transact(bool write, Work&& work) {
    using Result = std::invoke_result_t<Work, SqlConnection&>;
    SqlConnection* connection = acquire();
    struct Return {
      Database& db;
      SqlConnection* c;
      ~Return() { db.release(c); }
    } give_back{*this, connection};
    connection->begin(write);
    try {
      if constexpr (std::is_void_v<Result>) {
        work(*connection);
        connection->commit();
      } else {
        Result result = work(*connection);
        connection->commit();
        return result;
      }
    } catch (...) {
      connection->rollback();
      throw;
    }
  }

  DatabaseConfig config_;
  SqlDialect dialect_;
  std::shared_ptr<PostgresLink> link_;  // PostgreSQL only
  // One lock for the pool and the groups: on PostgreSQL the idle connections
  // are the write lanes.
  std::mutex pool_mutex_;
  std::condition_variable pool_changed_;
  std::vector<std::unique_ptr<SqlConnection>> connections_;
  std::vector<SqlConnection*> idle_;
  std::vector<std::unique_ptr<SqlConnection>> lanes_;  // SQLite: the one connection that writes
  std::unique_ptr<SqlConnection> checkpointer_;
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_wake_;
  bool stopping_ = false;
  std::thread checkpoint_thread_;
  std::vector<GroupedWrite*> waiting_;
  std::vector<GroupedStatement*> waiting_statements_;
  std::vector<SqlConnection*> free_lanes_;  // SQLite's writer while no group commits
};

// The SQLite file of a data folder.
[[nodiscard]] std::string default_sqlite_url(const std::string& data_dir);

}  // namespace boomgrid::web
