#pragma once
// The schema, as numbered steps. A database remembers the steps it has had in
// schema_migrations; each start applies the missing ones in one transaction.
#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

// Throws SqlError. Safe when several instances start at once on one database.
void apply_migrations(SqlConnection& connection);

// The highest step this build knows.
[[nodiscard]] int latest_schema_version();

}  // namespace boomgrid::web
