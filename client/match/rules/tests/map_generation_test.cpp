/*
 * Generates maps from seeded random sources and checks the layout rules that hold whatever the
 * numbers are: heavy blocks on the odd cells, free corners, and light blocks that hide only what
 * the drop list offers. Fixed seeds make each case repeatable. The last cases feed in bad settings
 * and bad random values, which must still lead to codes and indexes within range.
 */
#include "client/match/rules/map_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace boomgrid::rules {
namespace {

RandomFraction seeded(uint64_t seed) {
  // The engine is held by a shared pointer, so copies of the returned function go on with one
  // sequence and do not each start it again.
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
}

bool is_corner(Tile t) {
  const auto corners = free_corner_tiles();
  return std::find(corners.begin(), corners.end(), t) != corners.end();
}

// Takes a plain function pointer, so a lambda passed here must not capture anything.
int count_code(const BlockGrid& grid, bool (*test)(int)) {
  int count = 0;
  for (const BlockRow& row : grid)
    for (int code : row) count += test(code) ? 1 : 0;
  return count;
}

TEST(MapGeneration, CornersFreeAnd32HeavyBlocksOnOddCells) {
  const std::vector<int> drops{0, 0, 1, 2, 3, 4, 5, 6};
  for (uint64_t seed : {1u, 2u, 3u, 99u}) {
    for (int light_block_random : {1, 2, 3}) {
      const BlockGrid grid = generate_map(seeded(seed), light_block_random, drops);
      // Four odd rows times eight odd columns in a grid of 9 rows and 17 columns.
      EXPECT_EQ(count_code(grid, [](int c) { return c == heavy_block; }), 32);
      for (int row = 0; row < map_size_y; ++row)
        for (int column = 0; column < map_size_x; ++column) {
          const bool odd = row % 2 == 1 && column % 2 == 1;
          EXPECT_EQ(grid[row][column] == heavy_block, odd) << column << "," << row;
          if (is_corner({column, row})) {
            EXPECT_EQ(grid[row][column], empty_block) << column << "," << row;
          }
        }
    }
  }
  EXPECT_EQ(free_corner_tiles().size(), 12u);
}

TEST(MapGeneration, OneInOneFillsEveryFreeCellWithALightBlock) {
  const std::vector<int> drops{0, 3, 6};
  const BlockGrid grid = generate_map(seeded(7), 1, drops);
  // 153 cells, 32 heavy, 12 corners.
  EXPECT_EQ(count_code(grid, is_light_block), 153 - 32 - 12);
  for (const BlockRow& row : grid)
    for (int code : row)
      if (is_light_block(code)) {
        // A light block's code is 100 plus an entry of the drop list, so 0, 3 and 6 can give only
        // these three.
        EXPECT_TRUE(code == 100 || code == 103 || code == 106) << code;
      }
}

TEST(MapGeneration, ADropListOfZerosHidesNothing) {
  const std::vector<int> drops{0, 0, 0};
  const BlockGrid grid = generate_map(seeded(5), 1, drops);
  for (const BlockRow& row : grid)
    for (int code : row) EXPECT_TRUE(code == empty_block || code == heavy_block || code == bonus_tiles_start) << code;
}

TEST(MapGeneration, SameSeedSameMapOtherSeedOtherMap) {
  const std::vector<int> drops{0, 1, 2, 3};
  // Each call gets a fresh engine; a shared one would have moved on after the first map, and the
  // two would differ.
  EXPECT_EQ(generate_map(seeded(42), 3, drops), generate_map(seeded(42), 3, drops));
  EXPECT_NE(generate_map(seeded(42), 3, drops), generate_map(seeded(43), 3, drops));
}

TEST(MapGeneration, BadConfigurationValuesStillMakeAMapEveryReceiverAccepts) {
  // Added to 100 as they stand, these would give 1050 and -20, and the map reader refuses codes
  // such as 1000 or -100.
  const std::vector<int> drops{950, -120};
  for (int light_block_random : {0, -5}) {
    const BlockGrid grid = generate_map(seeded(1), light_block_random, drops);
    EXPECT_EQ(count_code(grid, is_light_block), 153 - 32 - 12);
    for (const BlockRow& row : grid)
      for (int code : row) EXPECT_TRUE(is_known_block_code(code)) << code;
  }
  // With nothing to draw from, each light block becomes a plain one.
  const BlockGrid no_drops = generate_map(seeded(1), 1, {});
  EXPECT_EQ(count_code(no_drops, [](int c) { return c == bonus_tiles_start; }), 153 - 32 - 12);
}

TEST(MapGeneration, RandomBelowStaysInRangeForAnySource) {
  EXPECT_EQ(random_below([] { return 0.999999999; }, 3), 2);
  // A source should stay below 1, but 1.0 times 3 would give index 3, one past the end, so the
  // result is held at 2. A negative value is held at 0, and so is an empty range.
  EXPECT_EQ(random_below([] { return 1.0; }, 3), 2);
  EXPECT_EQ(random_below([] { return -0.5; }, 3), 0);
  EXPECT_EQ(random_below([] { return 0.5; }, 0), 0);
}

}  // namespace
}  // namespace boomgrid::rules
