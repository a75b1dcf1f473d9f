/*
 * Checks how bracketed, ~ separated text is read into nested lists and that a written map reads
 * back equal.
 */
#include "common/nested_list.h"

#include <gtest/gtest.h>

using namespace boomgrid;

namespace {
NestedList t(const char* s) { return NestedList{std::string(s)}; }
NestedList l(std::vector<NestedList> v) { return NestedList{std::move(v)}; }
}  // namespace

TEST(NestedList, ReadsTheFormat) {
  struct Case {
    const char* text;
    std::vector<NestedList> expected;
  };
  // "[]" holds one empty text, not zero items. %FF stands for a ~ inside a text, and a list of one
  // item collapses to the item, as "[[7]]" shows.
  const Case cases[] = {
      {"abc", {t("abc")}},
      {"[]", {t("")}},
      {"[1~2]", {t("1"), t("2")}},
      {"[[0~1~0]~[1~0~1]]", {l({t("0"), t("1"), t("0")}), l({t("1"), t("0"), t("1")})}},
      {"[a~[b~c]~d]", {t("a"), l({t("b"), t("c")}), t("d")}},
      {"[%41]", {t("A")}},
      {"[x%FFy]", {t("x~y")}},
      {"[[7]]", {t("7")}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_nested_list(c.text), c.expected) << c.text;
}

TEST(NestedList, WriteThenReadIsTheSameMap) {
  std::vector<NestedList> map;
  // Rows have several items, since a row of one would read back as plain text.
  for (int r = 0; r < 3; ++r) map.push_back(l({t("0"), t("1"), t("2")}));
  EXPECT_EQ(write_nested_list(map), "[[0~1~2]~[0~1~2]~[0~1~2]]");
  EXPECT_EQ(read_nested_list(write_nested_list(map)), map);
}
