#pragma once
// SQLite backend: one file, write-ahead log, so readers never wait for the writer.
#include <memory>
#include <string>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

// Opens (creating if needed) the database file. Throws SqlError.
[[nodiscard]] std::unique_ptr<SqlConnection> open_sqlite(const std::string& path, const std::string& synchronous);

}  // namespace boomgrid::web
