/*
 * Stores accounts and login grants through SQL statements run on whatever connection the caller
 * passes; nothing here begins or commits a transaction. Creation and lookup by name both pass the
 * name through the same folding, so a name finds its account in whatever case it is typed. A grant
 * is added with an expiry time, then deleted by the call that checks it, so it serves once.
 */
#include "server/web/storage/account_queries.h"

namespace boomgrid::web {
namespace {

constexpr std::string_view insert_account =
    "INSERT INTO accounts (username, username_key, password_hash, email, created_ms) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (username_key) DO NOTHING RETURNING id";
constexpr std::string_view select_by_key =
    "SELECT id, username, password_hash, score, coins FROM accounts WHERE username_key = $1";
constexpr std::string_view select_by_id =
    "SELECT id, username, password_hash, score, coins FROM accounts WHERE id = $1";
constexpr std::string_view update_hash = "UPDATE accounts SET password_hash = $1 WHERE id = $2";
constexpr std::string_view insert_grant =
    "INSERT INTO login_grants (account_id, address, expires_ms) VALUES ($1, $2, $3)";
constexpr std::string_view delete_grants =
    "DELETE FROM login_grants WHERE account_id = $1 AND address = $2 RETURNING expires_ms";
constexpr std::string_view delete_expired_grants = "DELETE FROM login_grants WHERE expires_ms < $1";

// Columns are read by position, so both account selects must keep the order id, username,
// password_hash, score, coins.
std::optional<Account> account_from(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  const SqlRow& r = rows.front();
  return Account{r.integer(0), r.text(1), r.text(2), r.integer(3), r.integer(4)};
}

}  // namespace

std::string username_key(std::string_view username) {
  std::string key(username);
  // Only A to Z change, whatever the locale: "Zoe9" becomes "zoe9", and bytes outside ASCII stay
  // as they are.
  for (char& ch : key)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return key;
}

std::optional<std::int64_t> create_account(SqlConnection& c, const std::string& username,
                                           const std::string& password_hash, const std::string& email,
                                           std::int64_t now_ms) {
  auto rows = c.query(insert_account, {username, username_key(username), password_hash, email, now_ms});
  // A conflict on username_key inserts nothing and so returns no row, which is how a taken name
  // shows without a separate lookup beforehand.
  if (rows.empty()) return std::nullopt;
  return rows.front().integer(0);
}

std::optional<Account> find_account_by_name(SqlConnection& c, const std::string& username) {
  return account_from(c.query(select_by_key, {username_key(username)}));
}

std::optional<Account> find_account(SqlConnection& c, std::int64_t id) {
  return account_from(c.query(select_by_id, {id}));
}

void set_password_hash(SqlConnection& c, std::int64_t id, const std::string& password_hash) {
  c.execute(update_hash, {password_hash, id});
}

void add_login_grant(SqlConnection& c, std::int64_t account_id, const std::string& address, std::int64_t expires_ms) {
  c.execute(insert_grant, {account_id, address, expires_ms});
}

bool take_login_grant(SqlConnection& c, std::int64_t account_id, const std::string& address, std::int64_t now_ms) {
  bool valid = false;
  // The delete has already removed every matching grant, expired ones included. One that expires
  // exactly at now_ms still counts, in step with the purge, which deletes only earlier ones.
  for (const auto& row : c.query(delete_grants, {account_id, address}))
    if (row.integer(0) >= now_ms) valid = true;
  return valid;
}

void purge_login_grants(SqlConnection& c, std::int64_t now_ms) { c.execute(delete_expired_grants, {now_ms}); }

}  // namespace boomgrid::web
