/*
 * Turns the numbered form fields of a web answer into inventory entries and store offers, and
 * looks up icons and prices for them. Both readers take their length from whole_count and then
 * read the fields ending in _0, _1 and so on. Nothing is kept between calls.
 */
#include "client/meta/powerup_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace boomgrid {
namespace {

std::optional<double> as_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Text such as "12x" leaves end short of the last character and is refused, as are "inf" and
  // "nan", which strtod itself accepts.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

int whole_count(const FormFields& answer, std::string_view name) {
  const double count = answer.number_or(name, 0);
  // A count of 2.7 gives 2 and anything below 1 gives 0. The cap of 10000 comes before the cast,
  // so a huge number cannot overflow the int.
  return count >= 1 ? static_cast<int>(std::min(std::floor(count), 10000.0)) : 0;
}

}  // namespace

int return_graphic_id_of_powerup(std::string_view key) {
  for (const PowerupIcon& icon : kPowerupIcons)
    if (icon.entry == std::string(key) + "_id") return icon.icon;
  return 0;
}

std::optional<std::vector<OwnedPowerup>> read_powerup_inventory(const FormFields& answer) {
  if (answer.number_or("ok", 0) != 1) return std::nullopt;
  std::vector<OwnedPowerup> list;
  const int count = whole_count(answer, "powerup_cnt");
  for (int i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    const std::string name = answer.value_or("powerup_name_" + index);
    list.push_back({powerup_key(name), answer.number_or("powerup_duration_" + index, 0), name});
  }
  return list;
}

std::vector<StoreOffer> read_store_offers(const FormFields& answer) {
  std::vector<StoreOffer> offers;
  const int count = whole_count(answer, "powerup_cnt");
  for (int i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    offers.push_back({answer.value_or("shop_id_" + index), powerup_key(answer.value_or("powerup_type_" + index)),
                      answer.value_or("coin_price_" + index), answer.value_or("duration_" + index)});
  }
  return offers;
}

bool price_affordable(std::string_view price, double coin) {
  const auto value = as_number(price);
  return value.has_value() && *value <= coin;
}

}  // namespace boomgrid
