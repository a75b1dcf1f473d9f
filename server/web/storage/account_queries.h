#pragma once
// Accounts and the short-lived grant that a successful log-in leaves for
// opening a session.
#include <cstdint>
#include <optional>
#include <string>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

struct Account {
  std::int64_t id = 0;
  std::string username;
  std::string password_hash;
  std::int64_t score = 0;
  std::int64_t coins = 0;
};

// The key under which names are unique: ASCII letters folded to lower case,
// so "Anna" and "anna" cannot both exist and look alike in the lists.
[[nodiscard]] std::string username_key(std::string_view username);

// The new account's id, or nullopt when the name is taken.
[[nodiscard]] std::optional<std::int64_t> create_account(SqlConnection& c, const std::string& username,
                                                         const std::string& password_hash, const std::string& email,
                                                         std::int64_t now_ms);
[[nodiscard]] std::optional<Account> find_account_by_name(SqlConnection& c, const std::string& username);
[[nodiscard]] std::optional<Account> find_account(SqlConnection& c, std::int64_t id);
void set_password_hash(SqlConnection& c, std::int64_t id, const std::string& password_hash);

void add_login_grant(SqlConnection& c, std::int64_t account_id, const std::string& address, std::int64_t expires_ms);
// Consumes the grants of this account from this address; true when one was still valid.
[[nodiscard]] bool take_login_grant(SqlConnection& c, std::int64_t account_id, const std::string& address,
                                    std::int64_t now_ms);
void purge_login_grants(SqlConnection& c, std::int64_t now_ms);

}  // namespace boomgrid::web
