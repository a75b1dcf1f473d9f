#include "server/web/storage/postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <unordered_map>

namespace boomgrid::web {
namespace {

using Steady = std::chrono::steady_clock;

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq counts its connect time-out in whole seconds and treats 1 as 2.
std::string connect_timeout_seconds(int ms) { return std::to_string(std::max(2, (ms + 999) / 1000)); }

std::string first_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

SqlRows rows_of(const PGresult* result) {
  SqlRows rows;
  const int count = PQntuples(result);
  const int columns = PQnfields(result);
  rows.reserve(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) {
    std::vector<std::optional<std::string>> cells;
    cells.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(result, r, c)) {
        cells.emplace_back(std::nullopt);
      } else {
        cells.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c))));
      }
    }
    rows.emplace_back(std::move(cells));
  }
  return rows;
}

PGconn* connect_now(const std::string& url, const std::string& password, const PostgresOptions& o) {
  const std::string connect_timeout = connect_timeout_seconds(o.connect_timeout_ms);
  const std::string idle = std::to_string(o.keepalive_idle_s);
  const std::string interval = std::to_string(o.keepalive_interval_s);
  const std::string count = std::to_string(o.keepalive_count);
  // Unacknowledged data also ends the connection after the keepalive's span.
  const std::string user_timeout =
      std::to_string(1000LL * (o.keepalive_idle_s + o.keepalive_interval_s * o.keepalive_count));
  std::vector<const char*> keys = {"dbname",          "connect_timeout",     "application_name", "keepalives",
                                   "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout"};
  std::vector<const char*> values = {url.c_str(),  connect_timeout.c_str(), "boomgrid-webd", "1",
                                     idle.c_str(), interval.c_str(),        count.c_str(),   user_timeout.c_str()};
  if (!password.empty()) {
    keys.push_back("password");
    values.push_back(password.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    std::string error = conn ? first_line(PQerrorMessage(conn)) : "out of memory";
    PQfinish(conn);
    throw SqlError("postgresql: " + error);
  }
  // Set here rather than in the "options" keyword, which would replace the
  // options of the operator's connection string (a search_path, say).
  // Notices (e.g. "relation already exists, skipping") are not errors; keep them off the log.
  const std::string session = "SET statement_timeout = " + std::to_string(o.statement_timeout_ms) +
                              "; SET client_min_messages = warning";
  Result set(PQexec(conn, session.c_str()));
  if (PQresultStatus(set.get()) != PGRES_COMMAND_OK) {
    std::string error = first_line(PQresultErrorMessage(set.get()));
    PQfinish(conn);
    throw SqlError("postgresql: " + error);
  }
  return conn;
}

class PostgresConnection final : public SqlConnection {
 public:
  PostgresConnection(PGconn* conn, std::string url, std::string password, std::shared_ptr<PostgresLink> link)
      : conn_(conn), url_(std::move(url)), password_(std::move(password)), link_(std::move(link)) {}
  ~PostgresConnection() override {
    if (conn_) PQfinish(conn_);
  }

  [[nodiscard]] SqlDialect dialect() const override { return SqlDialect::postgresql; }

  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override {
    return rows_of(run_prepared(sql, params).get());
  }

  std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& params) override {
    Result result = run_prepared(sql, params);
    const char* changed = PQcmdTuples(result.get());
    return (changed && *changed) ? std::stoll(changed) : 0;
  }

  void execute_later(std::string_view sql, const std::vector<SqlValue>& params) override {
    usable();
    Queued step = queued_statement(prepared_name(sql, params.size()), params);
    step.counted = true;
    queued_.push_back(std::move(step));
  }

  void run_script(std::string_view sql) override {
    const std::string text(sql);
    usable();
    (void)send_queued_with(std::nullopt);  // a script may hold several statements: never in a pipeline
    if (!PQsendQuery(conn_, text.c_str())) fail_sending();
    (void)await(statement_deadline());
  }

  // The transaction's own statements wait for nothing: each travels with the
  // next statement whose answer is needed, so a write costs one round trip
  // per answer it reads and one for its commit.
  void begin(bool) override {
    // A connection lost since the last request (a database restart) is
    // made again here, between transactions, where nothing is half done.
    reconnect_if_lost();
    queue_plain("BEGIN");
  }
  void commit() override { (void)send_queued_with(plain_statement("COMMIT")); }
  void savepoint() override { queue_plain("SAVEPOINT step"); }
  void release_savepoint() override {
    // Statements of this step still unanswered must report their failure
    // inside it; when none is left the release can wait for the next one.
    if (has_counted_queued()) {
      (void)send_queued_with(plain_statement("RELEASE SAVEPOINT step"));
    } else {
      queue_plain("RELEASE SAVEPOINT step");
    }
  }
  void rollback_to_savepoint() override {
    // What this step queued runs first, whatever it meets (it is undone
    // here), and in a segment of its own so that its failure cannot skip the
    // rollback itself.
    (void)send_queued_with(plain_statement("ROLLBACK TO SAVEPOINT step"), true);
  }
  void rollback() override {
    queued_.clear();  // never sent, or undone by the rollback
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    try {
      run_script("ROLLBACK");
    } catch (const SqlError&) {
      // The connection is given up or lost; it is made again before the next transaction.
    }
  }

  // BEGIN, every statement and COMMIT go out in one pipeline with one sync:
  // the batch costs one round trip and one flush of the log whatever its size.
  std::vector<SqlRows> commit_batch(const std::vector<SqlStatement>& statements) override {
    reconnect_if_lost();
    queued_.clear();
    std::vector<Queued> batch;
    batch.reserve(statements.size() + 2);
    batch.push_back(plain_statement("BEGIN"));
    // Names first: a statement new to this connection is prepared in a round trip of its own.
    for (const SqlStatement& statement : statements)
      batch.push_back(queued_statement(prepared_name(statement.sql, statement.params.size()), statement.params));
    batch.push_back(plain_statement("COMMIT"));
    send_pipeline(batch);
    std::vector<Result> results = await_each(statement_deadline(), batch.size());
    if (!PQexitPipelineMode(conn_)) {
      const std::string error = first_line(PQerrorMessage(conn_));
      link_->count_error();
      give_up();
      throw SqlError("postgresql: " + error);
    }
    Failure failure;
    for (const Result& result : results) {
      const auto status = PQresultStatus(result.get());
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_PIPELINE_ABORTED)
        failure.note(result.get());
    }
    if (!failure.error.empty()) {
      // A failed statement skipped the rest, the commit included: the
      // transaction is aborted and waits for its rollback.
      link_->count_error();
      rollback();
      throw SqlStatementFailed("postgresql: " + failure.error, failure.conflict);
    }
    std::vector<SqlRows> rows;
    rows.reserve(statements.size());
    for (size_t i = 1; i + 1 < results.size(); ++i) rows.push_back(rows_of(results[i].get()));
    return rows;
  }

  bool ping(std::chrono::milliseconds timeout) override {
    try {
      reconnect_if_lost();
      if (!PQsendQuery(conn_, "SELECT 1")) fail_sending();
      (void)await(Steady::now() + timeout);
      return true;
    } catch (const SqlError&) {
      return false;
    }
  }

 private:
  [[nodiscard]] Steady::time_point statement_deadline() const {
    return Steady::now() + std::chrono::milliseconds(link_->options().statement_timeout_ms + 1000);
  }

  void reconnect_if_lost() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
    give_up();
    const auto now = Steady::now();
    if (!link_->claim_attempt(now))
      throw SqlError("postgresql: unavailable; waiting before the next connection attempt");
    try {
      conn_ = connect_now(url_, password_, link_->options());
    } catch (const SqlError&) {
      link_->connect_failed(Steady::now());
      throw;
    }
    statements_.clear();
    link_->reconnected();
    lost_ = false;
  }

  // Drops the connection; the next transaction makes a new one.
  void give_up() {
    queued_.clear();
    if (conn_) {
      PQfinish(conn_);
      conn_ = nullptr;
    }
    if (!lost_) {
      lost_ = true;
      link_->connection_lost();
    }
  }

  void usable() {
    if (!conn_) throw SqlError("postgresql: no connection");
  }

  [[noreturn]] void fail_sending() {
    std::string error = first_line(PQerrorMessage(conn_));
    link_->count_error();
    if (PQstatus(conn_) != CONNECTION_OK) give_up();
    throw SqlError("postgresql: " + error);
  }

  // Waits for every result of the statement sent; throws on the first
  // failed one, or when the deadline passes (the connection is given up then:
  // its answer may still come and would be taken for the next statement's).
  Result await(Steady::time_point deadline) {
    Result kept;
    Failure failure;
    for (;;) {
      read_until_ready(deadline);
      PGresult* raw = PQgetResult(conn_);
      if (!raw) break;
      Result result(raw);
      const auto status = PQresultStatus(raw);
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failure.note(raw);
      kept = std::move(result);
    }
    return settle(std::move(kept), failure);
  }

  // The first failure among the results of what was sent.
  struct Failure {
    std::string error;
    bool conflict = false;  // deadlock or serialization failure: the caller runs the write again
    void note(const PGresult* raw) {
      if (!error.empty()) return;
      error = first_line(PQresultErrorMessage(raw));
      const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
      conflict = state != nullptr && (std::string_view(state) == "40P01" || std::string_view(state) == "40001");
    }
  };

  // Takes in what arrives until the next result can be had without waiting.
  void read_until_ready(Steady::time_point deadline) {
    while (PQisBusy(conn_)) {
      wait_readable(deadline);
      if (!PQconsumeInput(conn_)) {
        const std::string error = first_line(PQerrorMessage(conn_));
        link_->count_error();
        give_up();
        throw SqlError("postgresql: " + error);
      }
    }
  }

  // `kept`, or the failure thrown once every result has been read.
  Result settle(Result kept, const Failure& failure) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      link_->count_error();
      give_up();
      throw SqlError("postgresql: connection lost" + (failure.error.empty() ? "" : ": " + failure.error));
    }
    if (failure.conflict) throw SqlConflict("postgresql: " + failure.error);
    if (!failure.error.empty()) {
      link_->count_error();
      throw SqlError("postgresql: " + failure.error);
    }
    return kept;
  }

  void wait_readable(Steady::time_point deadline) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
      if (left <= 0) break;
      pollfd watched{PQsocket(conn_), POLLIN, 0};
      const int ready = poll(&watched, 1, static_cast<int>(left));
      if (ready > 0) return;
      if (ready < 0 && errno != EINTR) break;
    }
    link_->count_error();
    give_up();
    throw SqlError("postgresql: no answer within the time-out");
  }

  // A statement waiting in queued_: a prepared one with its values as text,
  // or a plain one (the transaction's own) without values.
  struct Queued {
    const std::string* prepared = nullptr;
    const char* plain = nullptr;
    std::vector<std::string> texts;
    std::vector<bool> null;
    bool counted = false;  // one of the caller's statements, not the transaction's own
  };

  static Queued plain_statement(const char* sql) {
    Queued step;
    step.plain = sql;
    return step;
  }
  void queue_plain(const char* sql) {
    usable();
    queued_.push_back(plain_statement(sql));
  }
  static Queued queued_statement(const std::string& name, const std::vector<SqlValue>& params) {
    Queued step;
    step.prepared = &name;
    step.texts.resize(params.size());
    step.null.assign(params.size(), false);
    for (size_t i = 0; i < params.size(); ++i) {
      if (std::holds_alternative<std::int64_t>(params[i])) {
        step.texts[i] = std::to_string(std::get<std::int64_t>(params[i]));
      } else if (std::holds_alternative<std::string>(params[i])) {
        step.texts[i] = std::get<std::string>(params[i]);
      } else {
        step.null[i] = true;
      }
    }
    return step;
  }
  [[nodiscard]] bool has_counted_queued() const {
    return std::any_of(queued_.begin(), queued_.end(), [](const Queued& q) { return q.counted; });
  }

  void send_one(const Queued& step) {
    if (step.plain) {
      if (!PQsendQueryParams(conn_, step.plain, 0, nullptr, nullptr, nullptr, nullptr, 0)) fail_sending();
      return;
    }
    std::vector<const char*> values(step.texts.size(), nullptr);
    for (size_t i = 0; i < step.texts.size(); ++i)
      if (!step.null[i]) values[i] = step.texts[i].c_str();
    if (!PQsendQueryPrepared(conn_, step.prepared->c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                             nullptr, 0))
      fail_sending();
  }

  Result run_prepared(std::string_view sql, const std::vector<SqlValue>& params) {
    usable();
    return send_queued_with(queued_statement(prepared_name(sql, params.size()), params));
  }

  // Sends what is queued and `last` in one round trip and gives `last`'s
  // result. A failure of any of them is thrown; with `queued_may_fail` the
  // queued ones run in a segment of their own whose failure is ignored.
  Result send_queued_with(std::optional<Queued> last, bool queued_may_fail = false) {
    usable();
    if (queued_.empty()) {
      if (!last) return {};
      send_one(*last);
      return await(statement_deadline());
    }
    std::vector<Queued> batch;
    batch.swap(queued_);
    if (!PQenterPipelineMode(conn_)) fail_sending();
    int syncs = 1;
    try {
      for (const Queued& step : batch) send_one(step);
      if (last) {
        if (queued_may_fail) {
          if (!PQpipelineSync(conn_)) fail_sending();
          ++syncs;
        }
        send_one(*last);
      }
      if (!PQpipelineSync(conn_)) fail_sending();
    } catch (const SqlError&) {
      // Half a pipeline went out: nothing on this connection can be trusted.
      if (conn_) give_up();
      throw;
    }
    Result result;
    std::exception_ptr failure;
    try {
      result = await_pipeline(statement_deadline(), syncs, queued_may_fail && last);
    } catch (const SqlError&) {
      failure = std::current_exception();  // every result was read: the connection goes on
    }
    if (conn_ && !PQexitPipelineMode(conn_)) {
      const std::string error = first_line(PQerrorMessage(conn_));
      link_->count_error();
      give_up();
      throw SqlError("postgresql: " + error);
    }
    if (failure) std::rethrow_exception(failure);
    return result;
  }

  // Reads a pipeline's results up to its `syncs`-th end of segment; gives the
  // last statement's result. With `first_may_fail`, a failure in the first
  // segment is not thrown.
  Result await_pipeline(Steady::time_point deadline, int syncs, bool first_may_fail) {
    Result kept;
    Failure failure;
    int segment = 0;
    while (segment < syncs) {
      read_until_ready(deadline);
      PGresult* raw = PQgetResult(conn_);
      if (!raw) {
        if (PQstatus(conn_) != CONNECTION_OK) break;
        continue;  // the end of one statement's results
      }
      Result result(raw);
      const auto status = PQresultStatus(raw);
      if (status == PGRES_PIPELINE_SYNC) {
        ++segment;
        continue;
      }
      if (status == PGRES_FATAL_ERROR && !(first_may_fail && segment == 0)) failure.note(raw);
      kept = std::move(result);
    }
    return settle(std::move(kept), failure);
  }

  // Sends `batch` as one pipeline ended by one sync; the connection stays in
  // pipeline mode until its results are read.
  void send_pipeline(const std::vector<Queued>& batch) {
    if (!PQenterPipelineMode(conn_)) fail_sending();
    try {
      for (const Queued& step : batch) send_one(step);
      if (!PQpipelineSync(conn_)) fail_sending();
    } catch (const SqlError&) {
      // Half a pipeline went out: nothing on this connection can be trusted.
      if (conn_) give_up();
      throw;
    }
  }

  // Every statement's result of a pipeline of `count` statements and one
  // sync, in the order sent (a skipped statement's is PGRES_PIPELINE_ABORTED).
  // Throws when the connection fails before the sync's answer.
  std::vector<Result> await_each(Steady::time_point deadline, size_t count) {
    std::vector<Result> results(count);
    size_t statement = 0;
    for (;;) {
      read_until_ready(deadline);
      PGresult* raw = PQgetResult(conn_);
      if (!raw) {
        if (PQstatus(conn_) != CONNECTION_OK) break;
        ++statement;  // the end of one statement's results
        continue;
      }
      Result result(raw);
      if (PQresultStatus(raw) == PGRES_PIPELINE_SYNC) break;
      if (statement < count) results[statement] = std::move(result);
    }
    if (PQstatus(conn_) != CONNECTION_OK || statement != count) {
      link_->count_error();
      give_up();
      throw SqlError("postgresql: connection lost");
    }
    return results;
  }

  const std::string& prepared_name(std::string_view sql, size_t param_count) {
    auto it = statements_.find(sql.data());
    if (it != statements_.end()) return it->second;
    std::string name = "s";
    name += std::to_string(next_statement_++);
    const std::string text(sql);
    if (!PQsendPrepare(conn_, name.c_str(), text.c_str(), static_cast<int>(param_count), nullptr)) fail_sending();
    (void)await(statement_deadline());
    return statements_.emplace(sql.data(), std::move(name)).first->second;
  }

  PGconn* conn_;
  std::string url_;
  std::string password_;
  std::shared_ptr<PostgresLink> link_;
  bool lost_ = false;
  std::unordered_map<const char*, std::string> statements_;
  int next_statement_ = 0;
  std::vector<Queued> queued_;  // sent with the next statement whose answer is awaited
};

}  // namespace

std::unique_ptr<SqlConnection> open_postgres(const std::string& url, const std::string& password,
                                             std::shared_ptr<PostgresLink> link) {
  PGconn* conn = connect_now(url, password, link->options());
  return std::make_unique<PostgresConnection>(conn, url, password, std::move(link));
}

}  // namespace boomgrid::web
