/*
 * Keeps running counters per account and records each earned badge once. The uniqueness of both
 * rests on conflict clauses in the SQL, so callers need no read before they write.
 */
#include "server/web/storage/badge_queries.h"

namespace boomgrid::web {
namespace {

// The first call inserts count as the total; later ones add to the stored value, so 5 and a count
// of 3 return 8. Either branch returns a row, which the caller relies on.
constexpr std::string_view upsert_counter =
    "INSERT INTO badge_counters (account_id, counter_name, count) VALUES ($1, $2, $3) "
    "ON CONFLICT (account_id, counter_name) DO UPDATE SET count = badge_counters.count + excluded.count "
    "RETURNING count";
constexpr std::string_view select_counter =
    "SELECT count FROM badge_counters WHERE account_id = $1 AND counter_name = $2";
constexpr std::string_view insert_badge =
    "INSERT INTO earned_badges (account_id, badge_id, earned_ms) VALUES ($1, $2, $3) "
    "ON CONFLICT (account_id, badge_id) DO NOTHING";
// Badges earned in the same millisecond are ordered by id, which keeps the list stable.
constexpr std::string_view select_badges =
    "SELECT badge_id FROM earned_badges WHERE account_id = $1 ORDER BY earned_ms, badge_id";

}  // namespace

std::int64_t increment_counter(SqlConnection& c, std::int64_t account_id, const std::string& name,
                               std::int64_t count) {
  return c.query(upsert_counter, {account_id, name, count}).at(0).integer(0);
}

std::int64_t counter_total(SqlConnection& c, std::int64_t account_id, const std::string& name) {
  const auto rows = c.query(select_counter, {account_id, name});
  return rows.empty() ? 0 : rows.front().integer(0);
}

bool earn_badge(SqlConnection& c, std::int64_t account_id, std::int64_t badge_id, std::int64_t now_ms) {
  // A badge already held changes no row, so the result is false and the first earned_ms stays.
  return c.execute(insert_badge, {account_id, badge_id, now_ms}) == 1;
}

std::vector<std::int64_t> earned_badges(SqlConnection& c, std::int64_t account_id) {
  std::vector<std::int64_t> ids;
  for (const auto& row : c.query(select_badges, {account_id})) ids.push_back(row.integer(0));
  return ids;
}

}  // namespace boomgrid::web
