#include "client/web/bonus_drop_table.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace boomgrid {

bool process_bonus_pack_drop_array(std::string_view json, std::vector<int>& list) {
  const auto table = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!table.is_array()) return false;
  std::vector<int> expanded;
  for (size_t index = 0; index < table.size(); ++index) {
    const auto& entry = table[index];
    if (!entry.is_array() || entry.size() < 2 || !entry[1].is_number()) return false;
    const double weight = entry[1].get<double>();
    if (!(weight > 0)) continue;
    // A fractional weight counts as the next whole number, as a counting
    // loop up to it would.
    const double copies = std::ceil(weight);
    const size_t used = list.size() + expanded.size();
    if (used > kMaxBonusDropListLength || copies > static_cast<double>(kMaxBonusDropListLength - used)) return false;
    expanded.insert(expanded.end(), static_cast<size_t>(copies), static_cast<int>(index));
  }
  list.insert(list.end(), expanded.begin(), expanded.end());
  return true;
}

}  // namespace boomgrid
