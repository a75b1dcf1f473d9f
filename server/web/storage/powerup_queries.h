#pragma once
// Power-ups a player owns (matches left per type) and coin purchases.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

struct OwnedPowerup {
  std::string type;
  std::int64_t remaining = 0;
};

[[nodiscard]] std::vector<OwnedPowerup> owned_powerups(SqlConnection& c, std::int64_t account_id);
// One match used: every power-up with matches left loses one.
void count_match(SqlConnection& c, std::int64_t account_id);

// The balance after paying, or nullopt when the coins do not cover the price
// (nothing changes then). The row lock taken here orders parallel purchases.
[[nodiscard]] std::optional<std::int64_t> spend_coins(SqlConnection& c, std::int64_t account_id,
                                                      std::int64_t price);
void add_powerup(SqlConnection& c, std::int64_t account_id, const std::string& type, std::int64_t matches);
void record_purchase(SqlConnection& c, std::int64_t account_id, std::int64_t shop_id, const std::string& type,
                     std::int64_t price, std::int64_t matches, std::int64_t now_ms);
[[nodiscard]] std::int64_t purchase_count(SqlConnection& c, std::int64_t account_id);

}  // namespace boomgrid::web
