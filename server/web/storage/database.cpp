#include "server/web/storage/database.h"

#include "server/web/storage/migrations.h"
#include "server/web/storage/postgres_connection.h"
#include "server/web/storage/sqlite_connection.h"

namespace boomgrid::web {

Database::Database(const DatabaseConfig& config)
    : config_(config), dialect_(config.url.starts_with("sqlite:") ? SqlDialect::sqlite : SqlDialect::postgresql) {
  if (dialect_ == SqlDialect::postgresql) link_ = std::make_shared<PostgresLink>(config.postgres);
  const int size = config.pool_size < 1 ? 1 : config.pool_size;
  for (int i = 0; i < size; ++i) {
    connections_.push_back(connect());
    idle_.push_back(connections_.back().get());
  }
  // SQLite: always the same one connection writes, so its page cache stays
  // valid from one commit to the next. PostgreSQL writes on any idle
  // connection of the pool.
  if (dialect_ == SqlDialect::sqlite) {
    lanes_.push_back(connect());
    free_lanes_.push_back(lanes_.back().get());
  }
  apply_migrations(*connections_.front());
  if (dialect_ == SqlDialect::sqlite) {
    checkpointer_ = connect();
    checkpoint_thread_ = std::thread([this] { checkpoint_loop(); });
  }
}

Database::~Database() {
  if (!checkpoint_thread_.joinable()) return;
  {
    std::lock_guard lock(checkpoint_mutex_);
    stopping_ = true;
  }
  checkpoint_wake_.notify_one();
  checkpoint_thread_.join();
}

namespace {

constexpr std::string_view passive_checkpoint = "PRAGMA wal_checkpoint(PASSIVE)";
constexpr std::string_view truncating_checkpoint = "PRAGMA wal_checkpoint(TRUNCATE)";

}  // namespace

void Database::checkpoint_loop() {
  constexpr auto period = std::chrono::milliseconds(250);
  std::unique_lock lock(checkpoint_mutex_);
  for (;;) {
    const bool stop = checkpoint_wake_.wait_for(lock, period, [&] { return stopping_; });
    try {
      if (stop) {
        checkpointer_->query(truncating_checkpoint, {});
        return;
      }
      // The bulk of the copying runs beside the writers. While they go on
      // writing, the copy never quite reaches the end of the log, and SQLite
      // starts the log afresh only after a complete copy: so the last few
      // frames are copied with the writers held for that moment.
      const auto rows = checkpointer_->query(passive_checkpoint, {});
      if (!rows.empty() && rows.front().integer(1) > 0) {
        with_writes_held([&] { checkpointer_->query(passive_checkpoint, {}); });
      }
    } catch (const SqlError&) {
      // Busy or failed: the frames stay in the log and the next round copies them.
    }
  }
}

void Database::with_writes_held(const std::function<void()>& work) {
  std::unique_lock lock(pool_mutex_);
  pool_changed_.wait(lock, [&] { return free_lanes_.size() == lanes_.size(); });
  std::vector<SqlConnection*> held;
  held.swap(free_lanes_);
  lock.unlock();
  struct GiveBack {
    Database& db;
    std::vector<SqlConnection*>& lanes;
    ~GiveBack() {
      {
        std::lock_guard relock(db.pool_mutex_);
        db.free_lanes_.swap(lanes);
        db.wake_next_writers();
      }
      db.pool_changed_.notify_all();
    }
  } give_back{*this, held};
  work();
}

std::unique_ptr<SqlConnection> Database::connect() const {
  if (dialect_ == SqlDialect::sqlite)
    return open_sqlite(config_.url.substr(std::string_view("sqlite:").size()), config_.sqlite_synchronous);
  return open_postgres(config_.url, config_.password, link_);
}

bool Database::ping(std::chrono::milliseconds timeout) {
  SqlConnection* connection = nullptr;
  {
    std::unique_lock lock(pool_mutex_);
    if (!pool_changed_.wait_for(lock, timeout, [&] { return !idle_.empty(); })) return false;
    connection = idle_.back();
    idle_.pop_back();
  }
  const bool answered = connection->ping(timeout);
  release(connection);
  return answered;
}

DatabaseHealth Database::health() const {
  if (!link_) return {};
  return DatabaseHealth{link_->errors(), link_->reconnections(), link_->connected()};
}

SqlConnection* Database::acquire() {
  std::unique_lock lock(pool_mutex_);
  pool_changed_.wait(lock, [&] { return !idle_.empty(); });
  SqlConnection* connection = idle_.back();
  idle_.pop_back();
  return connection;
}

void Database::release(SqlConnection* connection) {
  {
    std::lock_guard lock(pool_mutex_);
    idle_.push_back(connection);
    // On PostgreSQL an idle connection is a write lane too.
    wake_next_writers();
  }
  pool_changed_.notify_all();
}

struct Database::GroupedWrite {
  const std::function<void(SqlConnection&)>* work = nullptr;
  std::exception_ptr error;
  bool done = false;
  std::condition_variable wake;  // its group has committed, or it may commit the next one
};

template <class Entry, class Commit>
void Database::join_group(Entry& mine, std::vector<Entry*>& queue, std::vector<SqlConnection*>& lanes,
                          Commit commit) {
  // Each writer sleeps on its own condition: a commit wakes the writers of
  // its group and the first of the next one, not every thread that waits
  // (with dozens of workers on one core those wake-ups cost more than the
  // writes).
  std::unique_lock lock(pool_mutex_);
  queue.push_back(&mine);
  while (!mine.done) {
    if (lanes.empty() || queue.empty()) {
      mine.wake.wait(lock);
      continue;
    }
    // A lane is free: this thread commits everything queued so far on it
    // (its own write, unless another group took that already).
    SqlConnection* lane = lanes.back();
    lanes.pop_back();
    std::vector<Entry*> group;
    group.swap(queue);
    lock.unlock();
    commit(*lane, group);
    lock.lock();
    for (Entry* write : group) {
      write->done = true;
      if (write != &mine) write->wake.notify_one();
    }
    lanes.push_back(lane);
    wake_next_writers();
    pool_changed_.notify_all();  // readers and the checkpoint wait for lanes too
  }
}

void Database::run_grouped(const std::function<void(SqlConnection&)>& work) {
  GroupedWrite mine{&work, nullptr, false};
  std::vector<SqlConnection*>& free_lanes = dialect_ == SqlDialect::sqlite ? free_lanes_ : idle_;
  join_group(mine, waiting_, free_lanes,
             [this](SqlConnection& lane, const std::vector<GroupedWrite*>& group) { commit_group(lane, group); });
  if (mine.error) std::rethrow_exception(mine.error);
}

void Database::run_in_savepoint(SqlConnection& lane, GroupedWrite& write) {
  constexpr int attempts = 3;
  for (int attempt = 1;; ++attempt) {
    lane.savepoint();
    try {
      (*write.work)(lane);
      lane.release_savepoint();
      return;
    } catch (const SqlConflict&) {
      lane.rollback_to_savepoint();
      lane.release_savepoint();
      if (attempt < attempts) continue;
      write.error = std::current_exception();
      return;
    } catch (...) {
      write.error = std::current_exception();
      lane.rollback_to_savepoint();
      lane.release_savepoint();
      return;
    }
  }
}

void Database::commit_alone(SqlConnection& lane, GroupedWrite& write) {
  // The transaction is the write's own, so no savepoint is needed: two round
  // trips fewer when writes do not queue up.
  constexpr int attempts = 3;
  for (int attempt = 1;; ++attempt) {
    try {
      lane.begin(true);
      (*write.work)(lane);
      lane.commit();
      return;
    } catch (const SqlConflict&) {
      lane.rollback();
      if (attempt < attempts) continue;
      write.error = std::current_exception();
      return;
    } catch (...) {
      lane.rollback();
      write.error = std::current_exception();
      return;
    }
  }
}

struct Database::GroupedStatement {
  const SqlStatement* statement = nullptr;
  SqlRows rows;
  std::exception_ptr error;
  bool done = false;
  std::condition_variable wake;  // its group has committed, or it may commit the next one
};

void Database::wake_next_writers() {
  if (!waiting_.empty()) waiting_.front()->wake.notify_one();
  if (!waiting_statements_.empty()) waiting_statements_.front()->wake.notify_one();
}

SqlRows Database::write_statement(SqlStatement statement) {
  // SQLite's one writer gains nothing from a batch: the statement is a
  // grouped write like any other there.
  if (dialect_ == SqlDialect::sqlite)
    return write([&](SqlConnection& c) { return c.query(statement.sql, statement.params); });
  GroupedStatement mine{&statement, {}, nullptr, false};
  join_group(mine, waiting_statements_, idle_, &Database::commit_statements);
  if (mine.error) std::rethrow_exception(mine.error);
  return std::move(mine.rows);
}

void Database::commit_statements(SqlConnection& lane, const std::vector<GroupedStatement*>& group) {
  std::vector<SqlStatement> batch;
  batch.reserve(group.size());
  for (const GroupedStatement* write : group) batch.push_back(*write->statement);
  try {
    std::vector<SqlRows> rows = lane.commit_batch(batch);
    for (size_t i = 0; i < group.size(); ++i) group[i]->rows = std::move(rows[i]);
    return;
  } catch (const SqlStatementFailed&) {
    // Nothing of the group holds: each write runs again alone below.
  } catch (...) {
    // The connection failed, perhaps after the commit went out: running the
    // writes again could apply them twice, so each reports the failure.
    for (GroupedStatement* write : group) write->error = std::current_exception();
    return;
  }
  for (GroupedStatement* write : group) {
    const std::function<void(SqlConnection&)> work = [&](SqlConnection& c) {
      write->rows = c.query(write->statement->sql, write->statement->params);
    };
    GroupedWrite alone{&work, nullptr, false};
    commit_alone(lane, alone);
    write->error = alone.error;
  }
}

void Database::commit_group(SqlConnection& lane, const std::vector<GroupedWrite*>& group) {
  if (group.size() == 1) {
    commit_alone(lane, *group.front());
    return;
  }
  try {
    lane.begin(true);
    for (GroupedWrite* write : group) run_in_savepoint(lane, *write);
    lane.commit();
  } catch (...) {
    // The transaction itself failed (begin, a savepoint or the commit): none of it holds.
    lane.rollback();
    for (GroupedWrite* write : group) write->error = std::current_exception();
  }
}

std::string default_sqlite_url(const std::string& data_dir) {
  std::string dir = data_dir.empty() ? "." : data_dir;
  if (dir.back() != '/') dir.push_back('/');
  return "sqlite:" + dir + "boomgrid-web.sqlite3";
}

}  // namespace boomgrid::web
