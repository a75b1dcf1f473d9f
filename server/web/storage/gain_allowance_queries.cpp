/*
 * Limits gains with a stored allowance that is refilled on demand from the time elapsed, with no
 * background job. Each request reads the row, computes both refills, and writes back both balances
 * with one shared timestamp.
 */
#include "server/web/storage/gain_allowance_queries.h"

#include <algorithm>

namespace boomgrid::web {
namespace {

// Allowances are kept in thousandths, so that a refill of a fraction of a
// point is not lost between requests.
constexpr std::int64_t unit = 1'000;

constexpr std::string_view select_allowance =
    "SELECT score_allowance, coin_allowance, allowance_ms FROM accounts WHERE id = $1";
// The row lock makes concurrent requests for one account take turns, so two cannot spend the same
// balance.
constexpr std::string_view select_allowance_for_update =
    "SELECT score_allowance, coin_allowance, allowance_ms FROM accounts WHERE id = $1 FOR UPDATE";
constexpr std::string_view update_allowance =
    "UPDATE accounts SET score_allowance = $1, coin_allowance = $2, allowance_ms = $3 WHERE id = $4";

std::int64_t refilled(std::int64_t held, std::int64_t per_match, std::int64_t elapsed_ms, const GainRule& rule) {
  const std::int64_t full = per_match * rule.burst_matches * unit;
  if (elapsed_ms <= 0) return std::min(held, full);
  // Returning early for long gaps also keeps the product below small.
  if (elapsed_ms >= rule.match_ms * rule.burst_matches) return full;
  // With 21 score per match of 15000 ms, 5000 ms adds 5000 * 21 * 1000 / 15000 = 7000 thousandths,
  // or 7 points.
  return std::min(full, held + elapsed_ms * per_match * unit / rule.match_ms);
}

}  // namespace

bool take_gain_allowance(SqlConnection& c, std::int64_t account_id, Gain gain, std::int64_t amount,
                         std::int64_t now_ms, const GainRule& rule) {
  const SqlRows rows = c.query(
      c.dialect() == SqlDialect::postgresql ? select_allowance_for_update : select_allowance, {account_id});
  if (rows.empty()) return false;
  const std::int64_t elapsed = now_ms - rows.front().integer(2);
  std::int64_t score = refilled(rows.front().integer(0), rule.score_per_match, elapsed, rule);
  std::int64_t coins = refilled(rows.front().integer(1), rule.coins_per_match, elapsed, rule);
  std::int64_t& taken_from = gain == Gain::score ? score : coins;
  // Refusing writes nothing, so the old timestamp stays and the elapsed time still counts at the
  // next request.
  if (amount > 0 && taken_from < amount * unit) return false;
  taken_from -= amount * unit;
  // The timestamp never moves back, so a clock that jumps backwards cannot refill the same span
  // twice.
  c.execute_later(update_allowance, {score, coins, std::max(now_ms, rows.front().integer(2)), account_id});
  return true;
}

}  // namespace boomgrid::web
