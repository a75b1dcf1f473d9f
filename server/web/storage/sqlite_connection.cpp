#include "server/web/storage/sqlite_connection.h"

#include <sqlite3.h>

#include <unordered_map>

namespace boomgrid::web {
namespace {

// Statements use $1, $2 for both backends; SQLite binds those by name, so
// they become ?1, ?2, which SQLite binds by number.
std::string sqlite_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  for (size_t i = 0; i < sql.size(); ++i) {
    // Only a $ before a digit changes, so $12 becomes ?12; this also happens inside quoted SQL
    // text.
    const bool placeholder = sql[i] == '$' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9';
    out.push_back(placeholder ? '?' : sql[i]);
  }
  return out;
}

// IMMEDIATE takes the write lock at the start, so a writer waits there instead of failing halfway
// when a read has to become a write.
constexpr std::string_view begin_write = "BEGIN IMMEDIATE";
constexpr std::string_view begin_read = "BEGIN";
constexpr std::string_view commit_sql = "COMMIT";
constexpr std::string_view savepoint_sql = "SAVEPOINT step";
constexpr std::string_view release_sql = "RELEASE step";
// Undoes the step but leaves the savepoint open until it is released or the transaction ends.
constexpr std::string_view rollback_to_sql = "ROLLBACK TO step";

class SqliteConnection final : public SqlConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [key, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  [[nodiscard]] SqlDialect dialect() const override { return SqlDialect::sqlite; }

  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* stmt = prepared(sql, params);
    SqlRows rows;
    const int columns = sqlite3_column_count(stmt);
    int rc = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::vector<std::optional<std::string>> cells;
      cells.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        // Asked before the text is fetched, because that call may convert the value and its type.
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          cells.emplace_back(std::nullopt);
          continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // The byte count is taken after the conversion to text, so it fits that text; using it
        // also keeps embedded zero bytes.
        cells.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
      }
      rows.emplace_back(std::move(cells));
    }
    finish(stmt, rc);
    return rows;
  }

  std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* stmt = prepared(sql, params);
    int rc = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    finish(stmt, rc);
    // Counts the latest INSERT, UPDATE or DELETE, so after another kind of statement, such as
    // BEGIN, the number means nothing.
    return sqlite3_changes64(db_);
  }

  void run_script(std::string_view sql) override {
    char* message = nullptr;
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string error = message ? message : "sqlite error";
      sqlite3_free(message);
      throw SqlError(error);
    }
  }

  // Prepared once like any statement: these run several times per request.
  void begin(bool write) override { execute(write ? begin_write : begin_read, {}); }
  void commit() override { execute(commit_sql, {}); }
  void savepoint() override { execute(savepoint_sql, {}); }
  void release_savepoint() override { execute(release_sql, {}); }
  void rollback_to_savepoint() override { execute(rollback_to_sql, {}); }
  void rollback() override {
    // SQLite ends the transaction itself after some errors; autocommit is then on again and there
    // is nothing to roll back.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

 private:
  sqlite3_stmt* prepared(std::string_view sql, const std::vector<SqlValue>& params) {
    // The key is the address of the text, not its content. The reference points into the map, so
    // preparing fills the cache directly, and it must not be used after the erase below.
    sqlite3_stmt*& stmt = statements_[sql.data()];
    if (!stmt) {
      const std::string text = sqlite_placeholders(sql);
      if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                             nullptr) != SQLITE_OK) {
        stmt = nullptr;
        statements_.erase(sql.data());
        throw SqlError(sqlite3_errmsg(db_));
      }
    }
    sqlite3_reset(stmt);
    // A reset keeps the old values; without this, a parameter left out would reuse the one from
    // the last call.
    sqlite3_clear_bindings(stmt);
    // SQLite counts parameters from 1, so params[0] is $1.
    for (size_t i = 0; i < params.size(); ++i) bind(stmt, static_cast<int>(i + 1), params[i]);
    return stmt;
  }

  void bind(sqlite3_stmt* stmt, int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::int64_t>(value)) {
      rc = sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(value));
    } else if (std::holds_alternative<std::string>(value)) {
      const auto& text = std::get<std::string>(value);
      // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's values need not outlive the
      // call.
      rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(stmt, index);
    }
    if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(db_));
  }

  void finish(sqlite3_stmt* stmt, int rc) {
    // Resets on failure too, so the cached statement does not stay active and hold its locks.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) throw SqlError(sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> open_sqlite(const std::string& path, const std::string& synchronous) {
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's own locking per connection: two threads must not use this one at the
  // same time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string error = db ? sqlite3_errmsg(db) : "cannot open";
    // A failed open can still leave a handle that has to be closed, after its message is copied.
    sqlite3_close(db);
    throw SqlError("sqlite " + path + ": " + error);
  }
  auto connection = std::make_unique<SqliteConnection>(db);
  // Other processes on the same file (a second instance, the sqlite3 shell)
  // wait for the lock instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  connection->run_script("PRAGMA journal_mode=WAL");
  // Anything but exactly "FULL" means NORMAL, which in WAL mode may lose the latest commits in a
  // power cut but keeps the file consistent.
  connection->run_script(synchronous == "FULL" ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  // This setting belongs to the connection, not the file, so each open has to make it.
  connection->run_script("PRAGMA foreign_keys=ON");
  // Checkpoints (copying the log into the database file, with a sync) run on
  // a thread of their own (Database), not inside whichever commit fills the log.
  connection->run_script("PRAGMA wal_autocheckpoint=0");
  // 64 MiB: a log that grew beyond this is cut back to it once it is reset.
  connection->run_script("PRAGMA journal_size_limit=67108864");
  return connection;
}

}  // namespace boomgrid::web
