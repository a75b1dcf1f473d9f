#pragma once
// Failed log-ins, counted per user name and address pair in the database, so
// that several web services on one PostgreSQL slow guessing down together.
//
// A pair without failures is always heard: the owner at an address of their
// own never waits, whatever others try with the name. A pair with failures
// waits after its last failure for a delay that grows with the failures of
// the name from every address: nothing for the first few, then doubling up to
// a ceiling. Guessing slows to one try per ceiling and address; the owner is
// slowed at most once by that much, and never locked out.
#include <cstdint>
#include <string>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

struct LoginThrottle {
  std::int64_t free_failures = 5;      // failures of a name before any delay
  std::int64_t first_delay_ms = 1'000;
  std::int64_t max_delay_ms = 60'000;
  std::int64_t window_ms = 300'000;    // a failure older than this is forgotten
};

// The delay after `name_failures` failures of a name.
[[nodiscard]] std::int64_t login_delay_ms(std::int64_t name_failures, const LoginThrottle& rule);

// How long an attempt for this name from this address must still wait; 0 when
// it may be checked now.
[[nodiscard]] std::int64_t login_wait_ms(SqlConnection& c, const std::string& name_key, const std::string& address,
                                         std::int64_t now_ms, const LoginThrottle& rule);

void record_login_failure(SqlConnection& c, const std::string& name_key, const std::string& address,
                          std::int64_t now_ms, const LoginThrottle& rule);

// A successful log-in clears its own pair (others' failures for the name stay).
void forget_login_failures(SqlConnection& c, const std::string& name_key, const std::string& address);

}  // namespace boomgrid::web
