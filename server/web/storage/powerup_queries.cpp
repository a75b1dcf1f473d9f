/*
 * Reads and changes a player's power-ups and coins, one SQL statement per function. None of them
 * opens a transaction, so a caller that pays, adds the power-up and records the purchase must wrap
 * the three calls in one for them to hold together.
 */
#include "server/web/storage/powerup_queries.h"

namespace boomgrid::web {
namespace {

constexpr std::string_view select_owned =
    "SELECT powerup_type, remaining FROM powerups WHERE account_id = $1 ORDER BY powerup_type";
// The condition stops the count at zero; used-up rows stay and are still listed by
// owned_powerups().
constexpr std::string_view decrement_all =
    "UPDATE powerups SET remaining = remaining - 1 WHERE account_id = $1 AND remaining > 0";
// Check and payment are one statement: with 50 coins and a price of 30 it returns 20, and a second
// such purchase matches no row.
constexpr std::string_view pay =
    "UPDATE accounts SET coins = coins - $1 WHERE id = $2 AND coins >= $1 RETURNING coins";
// Buying more adds to what is left: 3 matches stored and 5 bought give 8.
constexpr std::string_view upsert_powerup =
    "INSERT INTO powerups (account_id, powerup_type, remaining) VALUES ($1, $2, $3) "
    "ON CONFLICT (account_id, powerup_type) DO UPDATE SET remaining = powerups.remaining + excluded.remaining";
constexpr std::string_view insert_purchase =
    "INSERT INTO purchases (account_id, shop_id, powerup_type, coin_price, duration, purchased_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6)";
constexpr std::string_view count_purchases = "SELECT COUNT(*) FROM purchases WHERE account_id = $1";

}  // namespace

std::vector<OwnedPowerup> owned_powerups(SqlConnection& c, std::int64_t account_id) {
  std::vector<OwnedPowerup> out;
  for (const auto& row : c.query(select_owned, {account_id})) out.push_back({row.text(0), row.integer(1)});
  return out;
}

void count_match(SqlConnection& c, std::int64_t account_id) { c.execute(decrement_all, {account_id}); }

std::optional<std::int64_t> spend_coins(SqlConnection& c, std::int64_t account_id, std::int64_t price) {
  const auto rows = c.query(pay, {price, account_id});
  // An unknown account ends here too, like one with too few coins.
  if (rows.empty()) return std::nullopt;
  return rows.front().integer(0);
}

void add_powerup(SqlConnection& c, std::int64_t account_id, const std::string& type, std::int64_t matches) {
  c.execute(upsert_powerup, {account_id, type, matches});
}

void record_purchase(SqlConnection& c, std::int64_t account_id, std::int64_t shop_id, const std::string& type,
                     std::int64_t price, std::int64_t matches, std::int64_t now_ms) {
  c.execute(insert_purchase, {account_id, shop_id, type, price, matches, now_ms});
}

std::int64_t purchase_count(SqlConnection& c, std::int64_t account_id) {
  // COUNT(*) gives one row even without purchases, so at(0) finds it.
  return c.query(count_purchases, {account_id}).at(0).integer(0);
}

}  // namespace boomgrid::web
