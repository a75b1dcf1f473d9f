/*
 * Turns rows of counted failures into a waiting time. A check reads the pair's last failure and
 * the sum over the name's addresses; a failed attempt adds to its pair and clears out rows past
 * the window; a success deletes the pair. The caller supplies the clock and the rule.
 */
#include "server/web/storage/login_failure_queries.h"

#include <algorithm>

namespace boomgrid::web {
namespace {

constexpr std::string_view select_pair =
    "SELECT failures, last_failure_ms FROM login_failures "
    "WHERE username_key = $1 AND address = $2 AND last_failure_ms >= $3";
constexpr std::string_view select_name_failures =
    "SELECT COALESCE(SUM(failures), 0) FROM login_failures WHERE username_key = $1 AND last_failure_ms >= $2";
// $4 is the start of the window: a pair whose last failure lies before it starts again at 1, since
// its old row may still be there.
constexpr std::string_view upsert_failure =
    "INSERT INTO login_failures (username_key, address, failures, last_failure_ms) VALUES ($1, $2, 1, $3) "
    "ON CONFLICT (username_key, address) DO UPDATE SET "
    "failures = CASE WHEN login_failures.last_failure_ms < $4 THEN 1 ELSE login_failures.failures + 1 END, "
    "last_failure_ms = $3";
constexpr std::string_view delete_old = "DELETE FROM login_failures WHERE last_failure_ms < $1";
constexpr std::string_view delete_pair = "DELETE FROM login_failures WHERE username_key = $1 AND address = $2";

}  // namespace

std::int64_t login_delay_ms(std::int64_t name_failures, const LoginThrottle& rule) {
  const std::int64_t beyond = name_failures - rule.free_failures;
  if (beyond <= 0) return 0;
  std::int64_t delay = rule.first_delay_ms;
  // Stops at the ceiling, so a huge count cannot overflow. With the defaults 6 failures give 1000
  // ms, 7 give 2000, and 12 reach 64000, cut to 60000 below.
  for (std::int64_t i = 1; i < beyond && delay < rule.max_delay_ms; ++i) delay *= 2;
  return std::min(delay, rule.max_delay_ms);
}

std::int64_t login_wait_ms(SqlConnection& c, const std::string& name_key, const std::string& address,
                           std::int64_t now_ms, const LoginThrottle& rule) {
  const std::int64_t since = now_ms - rule.window_ms;
  const SqlRows pair = c.query(select_pair, {name_key, address, since});
  if (pair.empty()) return 0;
  const std::int64_t name_failures = c.query(select_name_failures, {name_key, since}).at(0).integer(0);
  // The delay comes from the whole name's failures but runs from this pair's own last one, so
  // failures elsewhere lengthen the wait without restarting it.
  const std::int64_t ready_at = pair.front().integer(1) + login_delay_ms(name_failures, rule);
  return std::max<std::int64_t>(0, ready_at - now_ms);
}

void record_login_failure(SqlConnection& c, const std::string& name_key, const std::string& address,
                          std::int64_t now_ms, const LoginThrottle& rule) {
  const std::int64_t since = now_ms - rule.window_ms;
  c.execute(upsert_failure, {name_key, address, now_ms, since});
  // Clears expired rows of every name, not just this one, which keeps the table small without a
  // separate job.
  c.execute(delete_old, {since});
}

void forget_login_failures(SqlConnection& c, const std::string& name_key, const std::string& address) {
  c.execute(delete_pair, {name_key, address});
}

}  // namespace boomgrid::web
