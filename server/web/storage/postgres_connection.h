#pragma once
// PostgreSQL backend through libpq. The password, when the connection string
// carries none, comes from the service's settings (or libpq's own PGPASSWORD
// and ~/.pgpass), never from the command line.
#include <memory>
#include <string>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

// Throws SqlError; the message never contains the password.
[[nodiscard]] std::unique_ptr<SqlConnection> open_postgres(const std::string& url, const std::string& password);

}  // namespace boomgrid::web
