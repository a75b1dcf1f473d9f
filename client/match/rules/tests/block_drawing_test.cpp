/*
 * Checks how a map is compared with the blocks already shown: which tiles change, which are held
 * back, and what text the creator queues for the others. Each call updates the shown grid, so a
 * test that calls twice with the same grid sees the effect of the first call in the second. The
 * maps differ only at one tile, which keeps the expected counts at none or one once the heavy
 * block is shown.
 */
#include "client/match/rules/block_drawing.h"

#include <gtest/gtest.h>

#include "client/match/rules/map_text.h"

namespace boomgrid::rules {
namespace {

constexpr Tile cleared{2, 0};

// The heavy block stands in row 1 and the variable tile in row 0, so the order of the reported
// changes shows that rows are walked from the top.
BlockGrid map_with(int code_at_cleared) {
  BlockGrid grid{};
  grid[1][1] = heavy_block;
  cell(grid, cleared) = code_at_cleared;
  return grid;
}

TEST(BlockDrawing, CreatorQueuesAWholeMapOnceAndAnEqualMapChangesNothing) {
  BlockGrid shown{};
  const BlockGrid grid = map_with(101);
  const DrawBlocksResult first = draw_block_array(grid, shown, {.is_creator = true, .transfer_overwrite_map = true});
  // Shown starts empty, so both blocks count as changes.
  ASSERT_EQ(first.changes.size(), 2u);
  EXPECT_EQ(first.changes[0].tile, (Tile{2, 0}));  // row by row
  EXPECT_EQ(first.changes[1].new_code, heavy_block);
  EXPECT_EQ(first.map_info_transfer_data, "&maparr=" + write_map_text(grid) + "&overwrite_map=1");
  EXPECT_EQ(shown, grid);

  const DrawBlocksResult again = draw_block_array(grid, shown, {.is_creator = true});
  // The first call has brought shown level with the grid, and without a difference or a forced
  // transfer nothing is queued.
  EXPECT_TRUE(again.changes.empty());
  EXPECT_FALSE(again.map_changed);
  EXPECT_EQ(again.map_info_transfer_data, "");

  // Asking for the overwrite queues the full map even though no tile changed.
  const DrawBlocksResult forced = draw_block_array(grid, shown, {.is_creator = true, .transfer_overwrite_map = true});
  EXPECT_TRUE(forced.changes.empty());
  EXPECT_EQ(forced.map_info_transfer_data, "&maparr=" + write_map_text(grid) + "&overwrite_map=1");
}

TEST(BlockDrawing, CreatorQueuesAChangedMapWithoutTheOverwriteFlag) {
  BlockGrid shown = map_with(101);
  // A single changed tile is enough to queue the map, and the text still carries the whole grid.
  const DrawBlocksResult result = draw_block_array(map_with(0), shown, {.is_creator = true});
  ASSERT_EQ(result.changes.size(), 1u);
  EXPECT_EQ(result.changes[0].old_code, 101);
  EXPECT_EQ(result.changes[0].new_code, 0);
  EXPECT_EQ(result.map_info_transfer_data, "&maparr=" + write_map_text(map_with(0)));
}

// A receiver that has already destroyed the block at `cleared` (shown 0) gets
// a map from the creator that still holds something there.
struct GuardCase {
  const char* name;
  int received_code;
  bool overwrite_map;
  bool is_creator;
  bool shows;
};

TEST(BlockDrawing, ReappearanceGuard) {
  // The first three cases differ only in the block received; the last two repeat code 101 with one
  // flag set, so each flag is shown to lift the guard by itself.
  const GuardCase cases[] = {
      {"late light block held back", 101, false, false, false},
      {"plain light block held back", 100, false, false, false},
      {"heavy block held back", heavy_block, false, false, false},
      {"sudden-death block shows", sudden_death_block_id, false, false, true},
      {"whole map shows", 101, true, false, true},
      {"creator shows", 101, false, true, true},
  };
  for (const GuardCase& c : cases) {
    // Rebuilt for each case, because the call writes the tiles it lets through into it.
    BlockGrid shown = map_with(0);
    const BlockGrid received = map_with(c.received_code);
    const DrawBlocksResult result =
        draw_block_array(received, shown, {.overwrite_map = c.overwrite_map, .is_creator = c.is_creator});
    EXPECT_EQ(cell(shown, cleared), c.shows ? c.received_code : 0) << c.name;
    EXPECT_EQ(result.changes.size(), c.shows ? 1u : 0u) << c.name;
    // The differing tile must land in exactly one of the two lists, changes or held_back.
    EXPECT_EQ(result.held_back.size(), c.shows ? 0u : 1u) << c.name;
    EXPECT_EQ(result.map_changed, c.shows) << c.name;
  }
}

TEST(BlockDrawing, RemovalsAndChangesOfStandingBlocksPassTheGuard) {
  BlockGrid shown = map_with(101);
  // No flag is set here, so these pass because a block still stands on the shown tile: the guard
  // concerns only tiles already shown as empty.
  EXPECT_EQ(draw_block_array(map_with(0), shown, {}).changes.size(), 1u);
  EXPECT_EQ(cell(shown, cleared), 0);
  shown = map_with(101);
  EXPECT_EQ(draw_block_array(map_with(sudden_death_block_id), shown, {}).changes.size(), 1u);
  EXPECT_EQ(cell(shown, cleared), sudden_death_block_id);
}

TEST(BlockDrawing, TheText101AndTheNumber101AreTheSameBlock) {
  BlockGrid shown = map_with(101);
  // Sends the map through its text form and back, as a received map would come, and expects codes
  // that compare equal to the numbers in shown.
  const std::optional<BlockGrid> received = read_map_text(write_map_text(map_with(101)));
  ASSERT_TRUE(received);
  const DrawBlocksResult result = draw_block_array(*received, shown, {.overwrite_map = true});
  EXPECT_TRUE(result.changes.empty());
  EXPECT_FALSE(result.map_changed);
}

}  // namespace
}  // namespace boomgrid::rules
