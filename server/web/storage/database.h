#pragma once
// A pool of connections to one database, handing out whole transactions.
//
// SQLite allows one writer at a time per file, and each commit costs a write
// of every page it touched. So writes of this process are committed in
// groups: the first writer to arrive runs the writes that queue up meanwhile
// in one transaction, each inside a savepoint of its own, and commits them
// together. A write that throws is rolled back alone; the others keep their
// effect. PostgreSQL writers run in parallel and rely on row locks.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

struct DatabaseConfig {
  std::string url;          // "sqlite:PATH" or "postgresql://..."
  std::string password;     // PostgreSQL only
  std::string sqlite_synchronous = "NORMAL";
  int pool_size = 4;
};

class Database {
 public:
  // Opens the pool and brings the schema up to date. Throws SqlError.
  explicit Database(const DatabaseConfig& config);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  [[nodiscard]] SqlDialect dialect() const { return dialect_; }

  // Runs `work` in one transaction: committed when it returns, rolled back
  // when it throws (the exception goes on to the caller).
  template <class Work>
  auto write(Work&& work) {
    if (dialect_ != SqlDialect::sqlite) return transact(true, std::forward<Work>(work));
    using Result = std::invoke_result_t<Work, SqlConnection&>;
    if constexpr (std::is_void_v<Result>) {
      run_grouped([&](SqlConnection& c) { work(c); });
    } else {
      std::optional<Result> result;
      run_grouped([&](SqlConnection& c) { result.emplace(work(c)); });
      return std::move(*result);
    }
  }
  template <class Work>
  auto read(Work&& work) {
    return transact(false, std::forward<Work>(work));
  }

 private:
  struct GroupedWrite;
  std::unique_ptr<SqlConnection> connect() const;
  // Runs `work` in the next group commit; rethrows what it threw.
  void run_grouped(const std::function<void(SqlConnection&)>& work);
  void commit_group(const std::vector<GroupedWrite*>& group);
  void checkpoint_loop();
  // Runs `work` while no grouped write commits.
  void with_writes_held(const std::function<void()>& work);
  SqlConnection* acquire();
  void release(SqlConnection* connection);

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
  std::mutex pool_mutex_;
  std::condition_variable pool_changed_;
  std::vector<std::unique_ptr<SqlConnection>> connections_;
  std::vector<SqlConnection*> idle_;
  std::unique_ptr<SqlConnection> writer_;  // SQLite: the one connection that writes
  std::unique_ptr<SqlConnection> checkpointer_;
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_wake_;
  bool stopping_ = false;
  std::thread checkpoint_thread_;
  std::mutex group_mutex_;
  std::condition_variable group_done_;
  std::vector<GroupedWrite*> waiting_;
  bool committing_ = false;
};

// The SQLite file of a data folder.
[[nodiscard]] std::string default_sqlite_url(const std::string& data_dir);

}  // namespace boomgrid::web
