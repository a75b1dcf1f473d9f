/*
 * Adds score and coins to accounts and reads the high-score lists. A gain is written twice, to the
 * account's total and to its row for the day, so each list reads a stored sum instead of adding up
 * matches. The writes go through execute_later(), so a backend may report their failure only at a
 * later statement or the commit.
 */
#include "server/web/storage/progress_queries.h"

namespace boomgrid::web {
namespace {

constexpr std::string_view update_score = "UPDATE accounts SET score = score + $1 WHERE id = $2";
// The first gain of a day inserts the row and later ones add to it: 40 stored and 25 gained give
// 65.
constexpr std::string_view upsert_daily =
    "INSERT INTO daily_scores (account_id, day, score) VALUES ($1, $2, $3) "
    "ON CONFLICT (account_id, day) DO UPDATE SET score = daily_scores.score + excluded.score";
constexpr std::string_view update_coins = "UPDATE accounts SET coins = coins + $1 WHERE id = $2";
constexpr std::string_view select_daily = "SELECT score FROM daily_scores WHERE account_id = $1 AND day = $2";
constexpr std::string_view select_alltime =
    "SELECT username, score FROM accounts WHERE score > 0 ORDER BY score DESC, id LIMIT $1";
constexpr std::string_view select_daily_top =
    "SELECT a.username, d.score FROM daily_scores d JOIN accounts a ON a.id = d.account_id "
    "WHERE d.day = $1 AND d.score > 0 ORDER BY d.score DESC, a.id LIMIT $2";

// Both list queries must select the name first and the score second, since columns are read by
// position.
std::vector<ScoreEntry> entries(const SqlRows& rows) {
  std::vector<ScoreEntry> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back({r.text(0), r.integer(1)});
  return out;
}

}  // namespace

void add_score(SqlConnection& c, std::int64_t account_id, std::int64_t points, std::int64_t day) {
  // Both updates belong in one transaction of the caller, or the total and the day's score could
  // drift apart.
  c.execute_later(update_score, {points, account_id});
  c.execute_later(upsert_daily, {account_id, day, points});
}

void add_coins(SqlConnection& c, std::int64_t account_id, std::int64_t coins) {
  c.execute_later(update_coins, {coins, account_id});
}

std::int64_t daily_score(SqlConnection& c, std::int64_t account_id, std::int64_t day) {
  const auto rows = c.query(select_daily, {account_id, day});
  // No row means nothing was scored that day.
  return rows.empty() ? 0 : rows.front().integer(0);
}

std::vector<ScoreEntry> alltime_top(SqlConnection& c, std::int64_t limit) {
  return entries(c.query(select_alltime, {limit}));
}

std::vector<ScoreEntry> daily_top(SqlConnection& c, std::int64_t day, std::int64_t limit) {
  return entries(c.query(select_daily_top, {day, limit}));
}

}  // namespace boomgrid::web
