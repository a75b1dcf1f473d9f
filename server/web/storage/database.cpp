#include "server/web/storage/database.h"

#include "server/web/storage/migrations.h"
#include "server/web/storage/postgres_connection.h"
#include "server/web/storage/sqlite_connection.h"

namespace boomgrid::web {

Database::Database(const DatabaseConfig& config)
    : config_(config), dialect_(config.url.starts_with("sqlite:") ? SqlDialect::sqlite : SqlDialect::postgresql) {
  const int size = config.pool_size < 1 ? 1 : config.pool_size;
  for (int i = 0; i < size; ++i) {
    connections_.push_back(connect());
    idle_.push_back(connections_.back().get());
  }
  apply_migrations(*connections_.front());
}

std::unique_ptr<SqlConnection> Database::connect() const {
  if (dialect_ == SqlDialect::sqlite)
    return open_sqlite(config_.url.substr(std::string_view("sqlite:").size()), config_.sqlite_synchronous);
  return open_postgres(config_.url, config_.password);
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
  }
  pool_changed_.notify_one();
}

std::string default_sqlite_url(const std::string& data_dir) {
  std::string dir = data_dir.empty() ? "." : data_dir;
  if (dir.back() != '/') dir.push_back('/');
  return "sqlite:" + dir + "boomgrid-web.sqlite3";
}

}  // namespace boomgrid::web
