/*
 * Converts a grid to its nested list text and back. The reader fills a local grid and returns it
 * only once every cell has passed, so callers get a whole map or nothing.
 */
#include "map_text.h"

#include <charconv>

#include "common/nested_list.h"

namespace boomgrid::rules {

std::string write_map_text(const BlockGrid& grid) {
  std::string text = "[";
  for (int row = 0; row < map_size_y; ++row) {
    if (row > 0) text += '~';
    text += '[';
    for (int column = 0; column < map_size_x; ++column) {
      if (column > 0) text += '~';
      // Separators are written even around empty cells, so a row's cell count survives: an empty
      // row is 16 tildes in brackets.
      if (grid[row][column] != empty_block) text += std::to_string(grid[row][column]);
    }
    text += ']';
  }
  text += ']';
  return text;
}

std::optional<int> read_block_code(std::string_view text) {
  if (text.empty()) return empty_block;
  int code = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  // from_chars stops quietly at the first character it cannot use, so "12x" is refused only by the
  // end check. A minus sign does parse; read_map_text leaves such codes to is_known_block_code.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return code;
}

std::optional<BlockGrid> read_map_text(std::string_view text) {
  const std::vector<NestedList> rows = read_nested_list(text);
  if (rows.size() != map_size_y) return std::nullopt;
  BlockGrid grid{};
  for (int row = 0; row < map_size_y; ++row) {
    if (rows[row].is_text()) return std::nullopt;
    const std::vector<NestedList>& cells = rows[row].items();
    if (cells.size() != map_size_x) return std::nullopt;
    for (int column = 0; column < map_size_x; ++column) {
      if (!cells[column].is_text()) return std::nullopt;
      const std::optional<int> code = read_block_code(cells[column].text());
      if (!code || !is_known_block_code(*code)) return std::nullopt;
      grid[row][column] = *code;
    }
  }
  return grid;
}

}  // namespace boomgrid::rules
