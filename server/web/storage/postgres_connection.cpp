#include "server/web/storage/postgres_connection.h"

#include <libpq-fe.h>

#include <unordered_map>

namespace boomgrid::web {
namespace {

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

class PostgresConnection final : public SqlConnection {
 public:
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  [[nodiscard]] SqlDialect dialect() const override { return SqlDialect::postgresql; }

  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override {
    Result result = run_prepared(sql, params);
    SqlRows rows;
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
      std::vector<std::optional<std::string>> cells;
      cells.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result.get(), r, c)) {
          cells.emplace_back(std::nullopt);
        } else {
          cells.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                         static_cast<size_t>(PQgetlength(result.get(), r, c))));
        }
      }
      rows.emplace_back(std::move(cells));
    }
    return rows;
  }

  std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& params) override {
    Result result = run_prepared(sql, params);
    const char* changed = PQcmdTuples(result.get());
    return (changed && *changed) ? std::stoll(changed) : 0;
  }

  void run_script(std::string_view sql) override {
    const std::string text(sql);
    Result result(PQexec(conn_, text.c_str()));
    check(result.get());
  }

  void begin(bool) override {
    // A connection lost since the last request (a database restart) is
    // re-established here, between transactions, where nothing is half done.
    if (PQstatus(conn_) == CONNECTION_BAD) {
      PQreset(conn_);
      statements_.clear();
      if (PQstatus(conn_) != CONNECTION_OK) throw SqlError(PQerrorMessage(conn_));
    }
    run_script("BEGIN");
  }
  void commit() override { run_script("COMMIT"); }
  void savepoint() override { run_script("SAVEPOINT step"); }
  void release_savepoint() override { run_script("RELEASE SAVEPOINT step"); }
  void rollback_to_savepoint() override { run_script("ROLLBACK TO SAVEPOINT step"); }
  void rollback() override {
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    Result result(PQexec(conn_, "ROLLBACK"));
  }

 private:
  Result run_prepared(std::string_view sql, const std::vector<SqlValue>& params) {
    const std::string& name = prepared_name(sql, params.size());
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      if (std::holds_alternative<std::int64_t>(params[i])) {
        texts[i] = std::to_string(std::get<std::int64_t>(params[i]));
      } else if (std::holds_alternative<std::string>(params[i])) {
        texts[i] = std::get<std::string>(params[i]);
      } else {
        continue;
      }
      values[i] = texts[i].c_str();
    }
    Result result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr,
                                 nullptr, 0));
    check(result.get());
    return result;
  }

  const std::string& prepared_name(std::string_view sql, size_t param_count) {
    auto it = statements_.find(sql.data());
    if (it != statements_.end()) return it->second;
    std::string name = "s";
    name += std::to_string(next_statement_++);
    const std::string text(sql);
    Result result(PQprepare(conn_, name.c_str(), text.c_str(), static_cast<int>(param_count), nullptr));
    check(result.get());
    return statements_.emplace(sql.data(), std::move(name)).first->second;
  }

  void check(PGresult* result) {
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    // Deadlock detected, serialization failure.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state != nullptr && (std::string_view(state) == "40P01" || std::string_view(state) == "40001")) {
      throw SqlConflict(PQresultErrorMessage(result));
    }
    throw SqlError(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
  }

  PGconn* conn_;
  std::unordered_map<const char*, std::string> statements_;
  int next_statement_ = 0;
};

}  // namespace

std::unique_ptr<SqlConnection> open_postgres(const std::string& url, const std::string& password) {
  std::vector<const char*> keys = {"dbname", "connect_timeout", "application_name"};
  std::vector<const char*> values = {url.c_str(), "10", "boomgrid-webd"};
  if (!password.empty()) {
    keys.push_back("password");
    values.push_back(password.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    std::string error = conn ? PQerrorMessage(conn) : "out of memory";
    PQfinish(conn);
    throw SqlError("postgresql: " + error);
  }
  auto connection = std::make_unique<PostgresConnection>(conn);
  // Notices (e.g. "relation already exists, skipping") are not errors; keep them off the log.
  connection->run_script("SET client_min_messages = warning");
  return connection;
}

}  // namespace boomgrid::web
