#include "client/match/rules/walking_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace boomgrid::rules {
namespace {

Bomb bomb_at(Tile t) { return Bomb{.player_id = 2, .tile = t, .exp_size = 1, .exp_tms = 5000, .trap_id = ""}; }
Bomb trap_at(Tile t, int64_t exp_tms = 0) {
  return Bomb{.player_id = 1, .tile = t, .exp_size = 1, .exp_tms = exp_tms, .trap_id = "-710", .bomb_type = bomb_type_trap};
}

struct WalkCase {
  const char* name;
  Point target;
  bool blocked;
};

TEST(WalkingTest, ArenaEdgesAndBlocks) {
  BlockGrid shown{};
  shown[1][1] = heavy_block;
  shown[4][8] = 100;
  const WalkCase cases[] = {
      {"left of column 0", {-20, 20}, true},
      {"below row 8", {20, 380}, true},
      {"above row 0", {20, -20}, true},
      {"right of column 16", {700, 20}, true},
      {"x 10 is outside", {10, 100}, true},
      {"x 11 is inside", {11, 100}, false},
      {"y 10 is outside", {100, 10}, true},
      {"x 670 is outside", {670, 100}, true},
      {"x 669 is inside", {669, 100}, false},
      {"y 355 is outside", {100, 355}, true},
      {"y 354 is inside", {100, 354}, false},
      {"heavy block's tile centre", {60, 60}, true},
      {"light block's tile centre", {340, 180}, true},
      {"neighbour of a block", {100, 60}, false},
      {"15 px left of a block", {25, 60}, true},
      {"16 px left of a block", {24, 60}, false},
      {"15 px right of a block", {95, 60}, true},
      {"10 px above a block", {60, 30}, true},
      {"11 px above a block", {60, 29}, false},
      {"10 px below a block", {60, 90}, true},
      {"free tile centre", {20, 20 + 40 * 4}, false},
  };
  for (const WalkCase& c : cases) {
    EXPECT_EQ(check_collision_calculation(c.target, shown, {}, {180, 180}).blocked, c.blocked) << c.name;
  }
}

TEST(WalkingTest, ABlockTheGuardHeldBackCanBeWalkedThrough) {
  // The grid holds a light block at (2, 0) but no block object stands there.
  const BlockGrid shown{};
  EXPECT_FALSE(check_collision_calculation({100, 20}, shown, {}, {60, 20}).blocked);
}

TEST(WalkingTest, OffTheOwnBombButNotOntoAnother) {
  const std::vector<Bomb> bombs{bomb_at({1, 0}), bomb_at({3, 0})};
  const BlockGrid shown{};
  // Standing on the bomb at (1, 0): heading for its own tile's centre or away is fine.
  EXPECT_FALSE(check_collision_calculation({60, 20}, shown, bombs, {58, 20}).blocked);
  EXPECT_FALSE(check_collision_calculation({100, 20}, shown, bombs, {58, 20}).blocked);
  // Once off it, the bomb's tile is closed, and so is the other bomb's.
  EXPECT_TRUE(check_collision_calculation({60, 20}, shown, bombs, {100, 20}).blocked);
  EXPECT_TRUE(check_collision_calculation({140, 20}, shown, bombs, {100, 20}).blocked);
}

TEST(WalkingTest, HeadingForATrapTriggersItWithoutBlocking) {
  const BlockGrid shown{};
  const std::vector<Bomb> traps{trap_at({1, 0})};
  const WalkTest heading = check_collision_calculation({60, 20}, shown, traps, {20, 20});
  EXPECT_FALSE(heading.blocked);
  EXPECT_EQ(heading.triggered_traps, std::vector<std::string>{"-710"});
  // Standing on it (just laid) does not trigger it.
  EXPECT_TRUE(check_collision_calculation({60, 20}, shown, traps, {60, 20}).triggered_traps.empty());
  // A trap already counting down is not triggered again.
  const std::vector<Bomb> armed{trap_at({1, 0}, 9000)};
  EXPECT_TRUE(check_collision_calculation({60, 20}, shown, armed, {20, 20}).triggered_traps.empty());
}

}  // namespace
}  // namespace boomgrid::rules
