#pragma once
// Score (all-time total and gains per UTC day), coins and the high-score lists.
#include <cstdint>
#include <string>
#include <vector>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

struct ScoreEntry {
  std::string username;
  std::int64_t score = 0;
};

void add_score(SqlConnection& c, std::int64_t account_id, std::int64_t points, std::int64_t day);
void add_coins(SqlConnection& c, std::int64_t account_id, std::int64_t coins);
[[nodiscard]] std::int64_t daily_score(SqlConnection& c, std::int64_t account_id, std::int64_t day);

// Highest first; equal scores in the order the accounts were made.
[[nodiscard]] std::vector<ScoreEntry> alltime_top(SqlConnection& c, std::int64_t limit);
[[nodiscard]] std::vector<ScoreEntry> daily_top(SqlConnection& c, std::int64_t day, std::int64_t limit);

}  // namespace boomgrid::web
