/*
 * Checks the text form of a map, both writing and reading. A row is a bracketed list of cells
 * joined by "~", the map is a bracketed list of such rows, and an empty cell is written as no text
 * at all. Reading gives back the grid or nothing, so one bad cell or a wrong count refuses the
 * whole map.
 */
#include "client/match/rules/map_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boomgrid::rules {
namespace {

BlockGrid heavy_only_grid() {
  BlockGrid grid{};
  for (int row = 1; row < map_size_y; row += 2)
    for (int column = 1; column < map_size_x; column += 2) grid[row][column] = heavy_block;
  return grid;
}

TEST(MapText, HeavyOnlyMapIs204CharactersWithEmptyAndHeavyRows) {
  const std::string text = write_map_text(heavy_only_grid());
  // Five empty rows of 18 characters make 90, four heavy rows of 26 make 104, and the 8 separators
  // and 2 outer brackets bring the sum to 204.
  EXPECT_EQ(text.size(), 204u);
  // Seventeen empty cells leave only the 16 separators between them.
  const std::string empty_row = "[" + std::string(16, '~') + "]";
  const std::string heavy_row = "[~1~~1~~1~~1~~1~~1~~1~~1~]";
  const std::string expected = "[" + empty_row + "~" + heavy_row + "~" + empty_row + "~" + heavy_row + "~" + empty_row +
                               "~" + heavy_row + "~" + empty_row + "~" + heavy_row + "~" + empty_row + "]";
  EXPECT_EQ(text, expected);
}

TEST(MapText, ReadsBackWhatItWrites) {
  BlockGrid grid = heavy_only_grid();
  // The three cells are chosen by position: one inside a row, one in the last column and one in
  // the first, so codes next to either bracket are covered too.
  grid[0][2] = 100;
  grid[4][16] = 106;
  grid[8][0] = sudden_death_block_id;
  const std::string text = write_map_text(grid);
  EXPECT_NE(text.find("~100~"), std::string::npos);
  EXPECT_NE(text.find("106]"), std::string::npos);
  EXPECT_NE(text.find("[3~"), std::string::npos);
  EXPECT_EQ(read_map_text(text), grid);
}

TEST(MapText, CellsReadByValue) {
  EXPECT_EQ(read_block_code(""), 0);
  EXPECT_EQ(read_block_code("0"), 0);
  EXPECT_EQ(read_block_code("101"), 101);
  // Leading zeros do not matter, but the whole cell must be a number: a trailing space or an
  // exponent refuses it.
  EXPECT_EQ(read_block_code("0101"), 101);
  EXPECT_EQ(read_block_code("101 "), std::nullopt);
  EXPECT_EQ(read_block_code("1e2"), std::nullopt);
  EXPECT_EQ(read_block_code("x"), std::nullopt);
}

// A map text of `rows` rows, each "[" + `cells` joined by "~" + "]".
std::string map_of(int rows, const std::vector<std::string>& cells) {
  std::string row = "[";
  for (size_t i = 0; i < cells.size(); ++i) row.append(i ? "~" : "").append(cells[i]);
  row += "]";
  std::string text = "[";
  for (int i = 0; i < rows; ++i) text.append(i ? "~" : "").append(row);
  return text + "]";
}

TEST(MapText, RefusesMapsThatAreNotNineRowsOfSeventeenKnownCodes) {
  const std::vector<std::string> good_row(17, "1");
  // Works on a copy of the good row, so each refused map below differs from an accepted one in a
  // single cell per row.
  auto with_cell = [&](std::string text) {
    std::vector<std::string> row = good_row;
    row[5] = std::move(text);
    return row;
  };
  // Heavy blocks in all cells are accepted: the reader checks the counts and the codes, not the
  // layout a generated map would have.
  EXPECT_TRUE(read_map_text(map_of(9, good_row)));
  EXPECT_TRUE(read_map_text(map_of(9, with_cell("999"))));
  const std::string refused[] = {
      map_of(8, good_row),
      map_of(10, good_row),
      map_of(9, std::vector<std::string>(18, "1")),
      map_of(9, std::vector<std::string>(16, "1")),
      map_of(9, with_cell("2")),
      map_of(9, with_cell("1000")),
      map_of(9, with_cell("-100")),
      map_of(9, with_cell("99999999999")),
      map_of(9, with_cell("[5~6]")),
      map_of(9, with_cell("abc")),
      "abc",
      "[]",
      "",
  };
  // Comparing with nullopt matters here, as a refused map must not come back as an empty grid.
  for (const std::string& text : refused) EXPECT_EQ(read_map_text(text), std::nullopt) << text;
}

}  // namespace
}  // namespace boomgrid::rules
