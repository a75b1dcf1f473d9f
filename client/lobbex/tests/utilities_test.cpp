// The kit's utilities and its default settings.
#include <gtest/gtest.h>

#include <map>

#include "client/lobbex/kit_utilities.h"
#include "client/lobbex/tests/kit_test_support.h"

namespace boomgrid {
namespace {

using kit_testing::KitRig;

// Checks the kit's sorting, nested list reading, random numbers and text replacement, then the
// settings a new client starts with. The sorting, list and text functions are called on their own,
// while random numbers and settings need a client from the rig. The rig writes the kit's defaults
// when it adds a client, so the last test reads them without any set-up of its own.
TEST(DepthSort, AscendingAndStable) {
  struct Item {
    double y;
    const char* name;
  };
  const std::vector<Item> items = {{5, "first 5"}, {3, "3"}, {5, "second 5"}, {1, "1"}};
  std::vector<std::string> order;
  for (const Item& item : lobbex_qsort_depth_calculation(items, [](const Item& i) { return i.y; }))
    order.emplace_back(item.name);
  // The two items at depth 5 keep their input order.
  EXPECT_EQ(order, (std::vector<std::string>{"1", "3", "first 5", "second 5"}));
}

NestedList text(std::string t) { return NestedList{std::move(t)}; }
NestedList list(std::vector<NestedList> items) { return NestedList{std::move(items)}; }

TEST(NestedListReader, Examples) {
  // Brackets enclose a list, "~" separates its items and "%41" is unescaped to "A". Text without
  // brackets becomes a single item, and "[]" gives one empty text, not an empty list.
  const std::vector<std::pair<std::string, std::vector<NestedList>>> cases = {
      {"abc", {text("abc")}},
      {"[]", {text("")}},
      {"[1~2]", {text("1"), text("2")}},
      {"[a~[b~c]~d]", {text("a"), list({text("b"), text("c")}), text("d")}},
      {"[%41]", {text("A")}},
      {"[[0~1~0]~[1~0~1]]", {list({text("0"), text("1"), text("0")}), list({text("1"), text("0"), text("1")})}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(lobbex_string_to_array_unescaped(input), expected) << input;
}

TEST(RandomNumber, StaysInBoundsAndSpreadsEvenly) {
  KitRig rig;
  GameRoot& game = rig.add_client();
  std::map<int64_t, int> counts;
  for (int i = 0; i < 20000; ++i) {
    const int64_t big = game.kit.lobbex_random_number(1000, 10000000);
    ASSERT_GE(big, 1000);
    ASSERT_LE(big, 10000000);
    // Called without bounds, the function must give exactly two values, one of them 0.
    ++counts[game.kit.lobbex_random_number()];
  }
  ASSERT_EQ(counts.size(), 2u);
  // For an even split of 20000 draws the standard deviation is about 71, so a margin of 500
  // practically never fails by chance.
  EXPECT_NEAR(counts[0], 10000, 500);
}

TEST(ReplaceAll, EveryOccurrence) {
  EXPECT_EQ(lobbex_replace_all("a|b||c", "|", ""), "abc");
  EXPECT_EQ(lobbex_replace_all("Red Fox", " ", "%"), "Red%Fox");
  // An empty search text leaves the input unchanged.
  EXPECT_EQ(lobbex_replace_all("abc", "", "x"), "abc");
}

TEST(KitSettings, DefaultsWithoutGameConfiguration) {
  KitRig rig;
  GameRoot& game = rig.add_client();
  // Asserted before front and back are used, which need a list that is not empty.
  ASSERT_EQ(game.kit.lx_d2_create_room_player_limit.size(), 6u);
  EXPECT_EQ(game.kit.lx_d2_create_room_player_limit.front(), KitChoice("1", 1));
  EXPECT_EQ(game.kit.lx_d2_create_room_player_limit.back(), KitChoice("6", 6));
  EXPECT_EQ(game.kit.lx_d2_create_room_game_type, (std::vector<KitChoice>{{"Normal", 1}}));
  EXPECT_EQ(game.kit.lx_room_name_addon, "'s Game");
  EXPECT_TRUE(game.kit.lx_reconnection_enabled);
  EXPECT_TRUE(game.kit.lx_reconnect_to_same_slot_flag);
  EXPECT_EQ(game.kit.lx_reconnection_timeout, 10);
  EXPECT_EQ(game.kit.lx_ask_ping_timer_max, 15000);
  EXPECT_EQ(game.kit.shared_table["tms"], "0");
  EXPECT_EQ(game.kit.shared_table["pl0name"], "*");

  game.kit.lobbex_define_url_list("http://host/", "http://host/xml2/room_servers.xml", "", "");
  EXPECT_EQ(game.kit.lx_root_url, "http://host/");
  EXPECT_EQ(game.kit.lx_map_library_url, "./map_library/") << "an empty argument keeps the field";
  EXPECT_EQ(game.kit.lx_dynserver_xml_url, "");
  // Reads the setting by its name as text, through the client's field table.
  EXPECT_EQ(game.fields().print("lx_room_data_xml_url"), "http://host/xml2/room_servers.xml");
}

}  // namespace
}  // namespace boomgrid
