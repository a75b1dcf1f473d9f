/*
 * Converts a row's text cells to values; a column number out of range throws std::out_of_range.
 */
#include <charconv>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

std::int64_t SqlRow::integer(size_t column) const {
  const auto& cell = cells_.at(column);
  // NULL reads as 0; is_null() tells them apart.
  if (!cell) return 0;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
  // The whole cell must be a number that fits: "12a" and an empty cell throw.
  if (ec != std::errc() || end != cell->data() + cell->size()) throw SqlError("not an integer column");
  return value;
}

std::string SqlRow::text(size_t column) const { return cells_.at(column).value_or(""); }

}  // namespace boomgrid::web
