#pragma once
// A pool of connections to one database, handing out whole transactions.
// SQLite allows one writer at a time per file; writers of this process queue
// on a mutex instead of spinning in SQLite's busy handler, which keeps
// parallel writes fast and fair. PostgreSQL writers run in parallel and rely
// on row locks.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  [[nodiscard]] SqlDialect dialect() const { return dialect_; }

  // Runs `work` in one transaction: committed when it returns, rolled back
  // when it throws (the exception goes on to the caller).
  template <class Work>
  auto write(Work&& work) {
    return transact(true, std::forward<Work>(work));
  }
  template <class Work>
  auto read(Work&& work) {
    return transact(false, std::forward<Work>(work));
  }

 private:
  std::unique_ptr<SqlConnection> connect() const;
  SqlConnection* acquire();
  void release(SqlConnection* connection);

  template <class Work>
  auto transact(bool write, Work&& work) {
    using Result = std::invoke_result_t<Work, SqlConnection&>;
    std::unique_lock<std::mutex> writer;
    if (write && dialect_ == SqlDialect::sqlite) writer = std::unique_lock(writer_mutex_);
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
  std::mutex writer_mutex_;
};

// The SQLite file of a data folder.
[[nodiscard]] std::string default_sqlite_url(const std::string& data_dir);

}  // namespace boomgrid::web
