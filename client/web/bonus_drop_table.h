#pragma once
// The bonus drop table of the client configuration: a JSON array of entries,
// each an array whose second member is a whole-number weight. A light block
// draws one element of the expanded list with equal chance, so each entry's
// index (its bonus type) appears in the list as often as its weight.
#include <cstddef>
#include <string_view>
#include <vector>

namespace boomgrid {

// Longest expanded list accepted; a table asking for more is refused rather
// than letting one configuration value fill the client's memory.
inline constexpr size_t kMaxBonusDropListLength = 100000;

// Appends the expansion of `json` to `list`. Returns false, leaving `list`
// as it was, when the text is not a valid table: not JSON, not an array, an
// entry that is not an array of at least two members, a weight that is not a
// number, or an expansion past kMaxBonusDropListLength.
[[nodiscard]] bool process_bonus_pack_drop_array(std::string_view json, std::vector<int>& list);

}  // namespace boomgrid
