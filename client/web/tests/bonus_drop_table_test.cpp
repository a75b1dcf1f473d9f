/*
 * Checks how JSON pairs of name and weight expand into a list of pair indices, and which texts are
 * refused.
 */
#include "client/web/bonus_drop_table.h"

#include <gtest/gtest.h>

namespace boomgrid {
namespace {

TEST(BonusDropTable, EachIndexAppearsAsOftenAsItsWeight) {
  std::vector<int> list;
  ASSERT_TRUE(process_bonus_pack_drop_array(R"([["none",2],["bomb",0],["fire",1]])", list));
  // Index 0 has weight 2, index 1 weight 0 and index 2 weight 1, hence two 0s, no 1 and one 2.
  EXPECT_EQ(list, (std::vector<int>{0, 0, 2}));
  // A second answer in the same pass appends, keeping the proportions.
  ASSERT_TRUE(process_bonus_pack_drop_array(R"([["none",2],["bomb",0],["fire",1]])", list));
  EXPECT_EQ(list, (std::vector<int>{0, 0, 2, 0, 0, 2}));
}

TEST(BonusDropTable, AnInvalidTableLeavesTheListAlone) {
  const char* invalid[] = {
      "",
      "not json",
      R"({"a":1})",
      R"([["a",1],"b"])",
      R"([["a"]])",
      R"([["a","2"]])",
      R"([["a",1e12]])",
  };
  for (const char* text : invalid) {
    // The 5 already present would reveal a cleared list as well as an appended entry.
    std::vector<int> list{5};
    EXPECT_FALSE(process_bonus_pack_drop_array(text, list)) << text;
    EXPECT_EQ(list, (std::vector<int>{5})) << text;
  }
  // An empty array is valid and adds nothing.
  std::vector<int> list;
  EXPECT_TRUE(process_bonus_pack_drop_array("[]", list));
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace boomgrid
