#pragma once
// A score or coin gain of a session request as one write of one statement
// (PostgreSQL only: the schema's boomgrid_gain function). It checks the
// session and its request number, that the request names the session's own
// player, and the gain allowance, and adds the gain, as use_session() and
// take_gain_allowance() with add_score() or add_coins() do in one
// transaction; being one statement, a group of such writes reaches the
// database in one round trip (Database::write_statement).
#include <cstdint>
#include <optional>
#include <string>

#include "server/web/storage/database.h"
#include "server/web/storage/gain_allowance_queries.h"

namespace boomgrid::web {

struct GainWrite {
  std::string key_digest;
  std::int64_t number = 0;  // the request's session_queue
  std::int64_t now_ms = 0;
  std::int64_t idle_limit_ms = 0;
  std::optional<std::int64_t> player_id;  // as the request names it; none when missing or malformed
  Gain gain = Gain::score;
  std::int64_t amount = 0;
  std::int64_t day = 0;  // the day whose daily score a score gain adds to
  GainRule rule;
};

enum class GainOutcome {
  ok,            // committed
  ended,         // no such session, or it was idle too long (and is gone now)
  replay,        // the request number was used already or is too old
  other_player,  // the number is used up, nothing else happened
  refused,       // the number is used up; the allowance does not hold the gain
};

// Throws SqlError.
[[nodiscard]] GainOutcome write_gain(Database& db, const GainWrite& write);

}  // namespace boomgrid::web
