#include "server/room/slice_list.h"

#include <gtest/gtest.h>

namespace boomgrid::room {
namespace {

// Counts below, at and past the slices kept inside the list, and far past the
// overflow's kept memory; the list is cleared and filled again each time.
TEST(SliceList, KeepsEverySliceInOrderAcrossItsInlinePartAndItsOverflow) {
  SliceList list;
  for (int round = 0; round < 2; ++round) {
    for (std::uint32_t count : {0u, 1u, 4u, 5u, 9u, 200u}) {
      list.clear();
      EXPECT_TRUE(list.empty());
      for (std::uint32_t i = 0; i < count; ++i) list.push_back({i * 10, i + 1});
      ASSERT_EQ(list.size(), count);
      for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(list[i].offset, i * 10) << count;
        EXPECT_EQ(list[i].size, i + 1) << count;
      }
      if (count > 0) {
        list.back().size += 7;  // merging a line that follows the last one
        EXPECT_EQ(list[count - 1].size, count + 7);
      }
    }
  }
}

}  // namespace
}  // namespace boomgrid::room
