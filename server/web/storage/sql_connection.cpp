/*
 * Supplies the default commit_batch() for backends that do not override it, built only from begin,
 * query, commit and rollback.
 */
#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

// The portable form: one statement after another in one transaction.
std::vector<SqlRows> SqlConnection::commit_batch(const std::vector<SqlStatement>& statements) {
  std::vector<SqlRows> rows;
  rows.reserve(statements.size());
  begin(true);
  try {
    for (const SqlStatement& statement : statements) rows.push_back(query(statement.sql, statement.params));
  } catch (const SqlConflict& e) {
    // SqlConflict derives from SqlError, so its handler comes first; otherwise the conflict flag
    // would be lost.
    rollback();
    throw SqlStatementFailed(e.what(), true);
  } catch (const SqlError& e) {
    rollback();
    throw SqlStatementFailed(e.what(), false);
  }
  try {
    commit();
  } catch (...) {
    rollback();
    throw;
  }
  return rows;
}

}  // namespace boomgrid::web
