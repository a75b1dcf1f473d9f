#pragma once
// The map as it travels in `maparr`: the nested list text of 9 rows of 17
// cells, "[" + rows joined by "~" + "]", each row "[" + cells joined by "~" +
// "]", an empty cell written as nothing and any other as its code in decimal.
// A map of heavy blocks only is 204 characters long.
#include <optional>
#include <string>
#include <string_view>

#include "client/match/rules/arena_grid.h"

namespace boomgrid::rules {

[[nodiscard]] std::string write_map_text(const BlockGrid& grid);

// The parsing half of `convert_map_info`: the text read by the nested list
// reader, each cell read by value (the text "101" is the code 101, the empty
// text is 0). A map that is not 9 rows of 17 known block codes is refused
// whole (nullopt), so a malformed or hostile line cannot leave a half-written
// grid or codes that no block stands for.
[[nodiscard]] std::optional<BlockGrid> read_map_text(std::string_view text);

// One cell's text read by value: "" and "0" are 0, "101" is 101; anything that
// is not a whole decimal number is nullopt.
[[nodiscard]] std::optional<int> read_block_code(std::string_view text);

}  // namespace boomgrid::rules
