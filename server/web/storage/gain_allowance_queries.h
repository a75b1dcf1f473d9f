#pragma once
// How much score and how many coins an account may still gain: an allowance
// per account that refills with time at the rate real matches pay, up to a
// few matches' worth. Every session of the account draws on the same one, so
// opening more sessions gains nothing. A script that sends gains as fast as
// it can is held to what a player could earn in that time.
#include <cstdint>

#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

struct GainRule {
  std::int64_t score_per_match = 21;  // the most one match can pay in score
  std::int64_t coins_per_match = 60;  // and in coins
  std::int64_t match_ms = 15'000;     // no match pays that again sooner
  std::int64_t burst_matches = 4;     // the allowance holds this many matches' worth
};

enum class Gain { score, coins };

// Takes `amount` from the account's allowance, refilled for the time since
// it was last used; false, taking nothing, when it does not hold that much.
[[nodiscard]] bool take_gain_allowance(SqlConnection& c, std::int64_t account_id, Gain gain, std::int64_t amount,
                                       std::int64_t now_ms, const GainRule& rule);

}  // namespace boomgrid::web
