#pragma once
// One database connection, whatever the backend. Statements are written once
// with $1, $2, ... placeholders and prepared on first use per connection; every
// value travels as a bound parameter, never inside the SQL text.
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace boomgrid::web {

using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

// A failed statement or connection; caught where a request is answered.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqlRow {
 public:
  explicit SqlRow(std::vector<std::optional<std::string>> cells) : cells_(std::move(cells)) {}
  [[nodiscard]] std::int64_t integer(size_t column) const;
  [[nodiscard]] std::string text(size_t column) const;
  [[nodiscard]] bool is_null(size_t column) const { return !cells_.at(column).has_value(); }

 private:
  std::vector<std::optional<std::string>> cells_;
};

// A step that lost a lock cycle or a serialization conflict to another
// transaction; it may succeed when run again.
class SqlConflict : public SqlError {
 public:
  using SqlError::SqlError;
};

// A batch of statements that the database refused: one of them failed, or
// the commit did, so nothing of the batch holds. The connection goes on.
class SqlStatementFailed : public SqlError {
 public:
  SqlStatementFailed(const std::string& what, bool conflict) : SqlError(what), conflict_(conflict) {}
  // The failure was a lock cycle or a serialization conflict.
  [[nodiscard]] bool conflict() const { return conflict_; }

 private:
  bool conflict_;
};

using SqlRows = std::vector<SqlRow>;

// One statement with its values; `sql` is a string constant, as for query().
struct SqlStatement {
  std::string_view sql;
  std::vector<SqlValue> params;
};

enum class SqlDialect { sqlite, postgresql };

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  [[nodiscard]] virtual SqlDialect dialect() const = 0;

  // `sql` must outlive the connection (statements are string constants): its
  // address keys the prepared-statement cache.
  virtual SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) = 0;
  // Runs a statement; gives the number of rows it changed.
  virtual std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& params) = 0;
  // Runs a statement whose changed-row count nobody needs. A backend whose
  // every statement is a round trip (PostgreSQL) sends it together with the
  // next statement that waits for an answer, the release of the savepoint or
  // the commit, so its failure is reported there: always inside the same
  // savepoint or transaction, never in a later one.
  virtual void execute_later(std::string_view sql, const std::vector<SqlValue>& params) {
    (void)execute(sql, params);
  }
  // Plain SQL without parameters, possibly several statements (migrations).
  virtual void run_script(std::string_view sql) = 0;

  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

  // True when the database answers a trivial statement within `timeout`
  // (outside any transaction).
  [[nodiscard]] virtual bool ping(std::chrono::milliseconds timeout) {
    (void)timeout;
    try {
      (void)query("SELECT 1", {});
      return true;
    } catch (const SqlError&) {
      return false;
    }
  }

  // Runs `statements` in one transaction of their own and commits it; gives
  // each statement's rows. Throws SqlStatementFailed when the database refused
  // one of them or the commit (then none of them holds), SqlError when the
  // connection failed (then whether the commit happened is not known).
  // PostgreSQL sends the whole batch at once: one round trip and one commit.
  virtual std::vector<SqlRows> commit_batch(const std::vector<SqlStatement>& statements);

  // One nested step inside a transaction, undone alone when it fails.
  virtual void savepoint() = 0;
  virtual void release_savepoint() = 0;
  virtual void rollback_to_savepoint() = 0;
};

}  // namespace boomgrid::web
