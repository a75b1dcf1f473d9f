#pragma once
// Session functions about one player's progress: score, coins, badges,
// power-ups and the store. Each runs inside the transaction that checked the
// session, so a request either happens whole or not at all.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/form_fields.h"
#include "server/web/api/api_services.h"
#include "server/web/storage/sql_connection.h"

namespace boomgrid::web {

// What a score or coin request asks to gain; a refusal when its field is not valid.
struct AskedGain {
  std::int64_t amount = 0;
  std::string refusal;
};
[[nodiscard]] AskedGain asked_gain(const ApiServices& s, const FormFields& fields, Gain gain);
// The answer's error when the gain allowance does not hold the gain.
[[nodiscard]] std::string_view gain_refusal(Gain gain);

[[nodiscard]] FormFields handle_add_score(ApiServices& s, const ApiCall& call, SqlConnection& c);
[[nodiscard]] FormFields handle_coin_increment(ApiServices& s, const ApiCall& call, SqlConnection& c);
[[nodiscard]] FormFields handle_badge_increment(ApiServices& s, const ApiCall& call, SqlConnection& c);
[[nodiscard]] FormFields handle_get_badges(ApiServices& s, const ApiCall& call, SqlConnection& c);
[[nodiscard]] FormFields handle_get_powerups(ApiServices& s, const ApiCall& call, SqlConnection& c);
[[nodiscard]] FormFields handle_shop_inventory(ApiServices& s, const ApiCall& call, SqlConnection& c);
[[nodiscard]] FormFields handle_shop_buy(ApiServices& s, const ApiCall& call, SqlConnection& c);

}  // namespace boomgrid::web
