#pragma once
// PostgreSQL backend through libpq. The password, when the connection string
// carries none, comes from the service's settings (or libpq's own PGPASSWORD
// and ~/.pgpass), never from the command line.
//
// Every statement has a deadline: the server's statement_timeout, and on our
// side that time and one second more, after which the connection is given up
// (a database that stopped answering altogether cannot cancel anything). TCP
// keepalives find a peer that vanished. A lost connection is made again
// between transactions, no sooner than the pool's PostgresLink allows.
#include <chrono>
#include <memory>
#include <string>

#include "server/web/storage/postgres_link.h"
#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

// Throws SqlError; the message never contains the password.
[[nodiscard]] std::unique_ptr<SqlConnection> open_postgres(const std::string& url, const std::string& password,
                                                           std::shared_ptr<PostgresLink> link);

}  // namespace boomgrid::web
