#include "server/web/storage/session_queries.h"

#include <bit>

#include "server/web/api/replay_window.h"

namespace boomgrid::web {
namespace {

constexpr std::string_view insert_session =
    "INSERT INTO sessions (key_digest, account_id, queue_highest, queue_seen, created_ms, last_used_ms) "
    "VALUES ($1, $2, $3, $4, $5, $5)";
constexpr std::string_view select_session =
    "SELECT account_id, queue_highest, queue_seen, last_used_ms FROM sessions WHERE key_digest = $1";
// PostgreSQL runs parallel requests of one session side by side; the row lock
// makes them take turns instead of retrying. SQLite has one writer anyway.
constexpr std::string_view select_session_for_update =
    "SELECT account_id, queue_highest, queue_seen, last_used_ms FROM sessions WHERE key_digest = $1 FOR UPDATE";
// Compare-and-set: the row changes only if nobody used the session since it
// was read, so two parallel requests cannot both take the same number.
constexpr std::string_view update_window =
    "UPDATE sessions SET queue_highest = $1, queue_seen = $2 "
    "WHERE key_digest = $3 AND queue_highest = $4 AND queue_seen = $5";
// The last use moves the session in its index, a page written per request;
// so it is written only when it is a minute old, precise enough for idle limits of hours.
constexpr std::string_view update_window_and_use =
    "UPDATE sessions SET queue_highest = $1, queue_seen = $2, last_used_ms = $6 "
    "WHERE key_digest = $3 AND queue_highest = $4 AND queue_seen = $5";
constexpr std::int64_t last_use_precision_ms = 60'000;
constexpr std::string_view delete_session = "DELETE FROM sessions WHERE key_digest = $1";
constexpr std::string_view delete_idle = "DELETE FROM sessions WHERE last_used_ms < $1";
constexpr std::string_view delete_others = "DELETE FROM sessions WHERE account_id = $1 AND key_digest <> $2";
constexpr std::string_view delete_grants = "DELETE FROM login_grants WHERE account_id = $1";

constexpr int max_attempts = 16;

}  // namespace

void create_session(SqlConnection& c, const std::string& key_digest, std::int64_t account_id,
                    std::int64_t first_used_number, std::int64_t now_ms) {
  const ReplayWindow window = new_replay_window(first_used_number);
  c.execute(insert_session,
            {key_digest, account_id, window.highest, std::bit_cast<std::int64_t>(window.seen), now_ms});
}

SessionUse use_session(SqlConnection& c, const std::string& key_digest, std::int64_t number, std::int64_t now_ms,
                       std::int64_t idle_limit_ms) {
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    const auto rows = c.query(
        c.dialect() == SqlDialect::postgresql ? select_session_for_update : select_session, {key_digest});
    if (rows.empty()) return {SessionStatus::unknown, 0};
    const SqlRow& row = rows.front();
    const std::int64_t account_id = row.integer(0);
    if (now_ms - row.integer(3) > idle_limit_ms) {
      c.execute(delete_session, {key_digest});
      return {SessionStatus::expired, account_id};
    }
    const ReplayWindow window{row.integer(1), std::bit_cast<std::uint64_t>(row.integer(2))};
    const auto next = accept_number(window, number);
    if (!next) return {SessionStatus::replay, account_id};
    std::vector<SqlValue> params = {next->highest, std::bit_cast<std::int64_t>(next->seen), key_digest,
                                    window.highest, row.integer(2)};
    const bool stale = now_ms - row.integer(3) >= last_use_precision_ms;
    if (stale) params.emplace_back(now_ms);
    if (c.dialect() == SqlDialect::postgresql) {
      // The row is locked since it was read, so the compare-and-set cannot
      // miss: its answer is not waited for.
      c.execute_later(stale ? update_window_and_use : update_window, params);
      return {SessionStatus::ok, account_id};
    }
    const auto changed = c.execute(stale ? update_window_and_use : update_window, params);
    if (changed == 1) return {SessionStatus::ok, account_id};
  }
  return {SessionStatus::busy, 0};
}

void purge_idle_sessions(SqlConnection& c, std::int64_t last_use_before_ms) {
  c.execute(delete_idle, {last_use_before_ms});
}

void end_other_sessions(SqlConnection& c, std::int64_t account_id, const std::string& kept_digest) {
  c.execute(delete_others, {account_id, kept_digest});
  c.execute(delete_grants, {account_id});
}

}  // namespace boomgrid::web
