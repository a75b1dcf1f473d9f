#pragma once
// Badge counters per player and the badges a player has earned.
#include <cstdint>
#include <string>
#include <vector>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

// Adds to the counter and gives its new total.
[[nodiscard]] std::int64_t increment_counter(SqlConnection& c, std::int64_t account_id, const std::string& name,
                                             std::int64_t count);
// The counter's total so far; 0 for one never counted.
[[nodiscard]] std::int64_t counter_total(SqlConnection& c, std::int64_t account_id, const std::string& name);
// True when the badge is new to the player.
[[nodiscard]] bool earn_badge(SqlConnection& c, std::int64_t account_id, std::int64_t badge_id, std::int64_t now_ms);
// In the order they were earned.
[[nodiscard]] std::vector<std::int64_t> earned_badges(SqlConnection& c, std::int64_t account_id);

}  // namespace boomgrid::web
