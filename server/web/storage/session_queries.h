#pragma once
// Web sessions: the key's digest, its user, the last use, and which request
// numbers it has already accepted.
#include <cstdint>
#include <string>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

void create_session(SqlConnection& c, const std::string& key_digest, std::int64_t account_id,
                    std::int64_t first_used_number, std::int64_t now_ms);

enum class SessionStatus { ok, unknown, expired, replay, busy };

struct SessionUse {
  SessionStatus status = SessionStatus::unknown;
  std::int64_t account_id = 0;
};

// Checks the session and marks `number` as used, in the caller's transaction.
[[nodiscard]] SessionUse use_session(SqlConnection& c, const std::string& key_digest, std::int64_t number,
                                     std::int64_t now_ms, std::int64_t idle_limit_ms);

void purge_idle_sessions(SqlConnection& c, std::int64_t last_use_before_ms);

// Ends every session of the account but the one of `kept_digest`, and the
// log-in grants that could still open one (a password change).
void end_other_sessions(SqlConnection& c, std::int64_t account_id, const std::string& kept_digest);

}  // namespace boomgrid::web
