/*
 * Follows a walking player from input to position. Held directions pick one direction,
 * choose_own_target turns it into the next tile's centre or refuses it, and move_player then
 * brings the position closer frame by frame. PlayerMotion is the state they share: position,
 * target, and the waypoint that lets another player's figure follow the owner's path. The Controls
 * test covers the step before that, from key codes and joystick offsets to held directions.
 */
#include "client/match/rules/movement.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/match/rules/controls.h"

namespace boomgrid::rules {
namespace {

TEST(Movement, OwnPlayerWalksAtFullSpeedThenHalvesAndRestsInTheArrivalFrame) {
  PlayerMotion motion = standing_at({20, 20});
  motion.target = {60, 20};
  std::vector<double> xs;
  MoveStep step;
  do {
    step = move_player(motion, 6, true);
    // Recorded after every call, also the last one: the frame that goes from 58.75 to 60 already
    // reports moved as false, so a caller has to take over the position whatever moved says.
    xs.push_back(motion.position.x);
    if (step.moved) {
      EXPECT_EQ(step.facing, Facing::right);
    }
  } while (step.moved);
  // 6, 6, 6, 6, 6 (10 left), then halves: 5, 2.5, 1.25, and within a pixel it snaps.
  const std::vector<double> expected{26, 32, 38, 44, 50, 55, 57.5, 58.75, 60};
  EXPECT_EQ(xs, expected);
  EXPECT_EQ(step.facing, Facing::none);
}

TEST(Movement, FacingPrefersVerticalMovement) {
  PlayerMotion motion = standing_at({100, 100});
  motion.target = {140, 140};
  // Both axes have 40 pixels to go here, and the vertical one decides the picture. Left shows up
  // in the last case because nothing vertical remains.
  EXPECT_EQ(move_player(motion, 6, true).facing, Facing::down);
  motion = standing_at({100, 100});
  motion.target = {60, 60};
  EXPECT_EQ(move_player(motion, 6, true).facing, Facing::up);
  motion = standing_at({100, 100});
  motion.target = {60, 100};
  EXPECT_EQ(move_player(motion, 6, true).facing, Facing::left);
}

TEST(Movement, AnotherPlayerCatchesUpByWayOfItsWaypoint) {
  // Its owner went from (20, 20) to (60, 20) and is now heading for (100, 20).
  PlayerMotion motion = standing_at({20, 20});
  motion.target = {100, 20};
  motion.waypoint = {60, 20};
  move_player(motion, 6, false);
  EXPECT_DOUBLE_EQ(motion.position.x, 20 + 9);  // towards the waypoint at 6 x 1.5
  EXPECT_TRUE(motion.has_waypoint());
  while (tile_of(motion.position.x, motion.position.y).x < 1) move_player(motion, 6, false);
  // The frames so far gave x = 29, 38 and 47. 47 is the first in column 1, the waypoint's tile, so
  // the next call aims at the target and ends at 54.2.
  const double before = motion.position.x;
  move_player(motion, 6, false);  // on the waypoint's tile: cleared, on to the target at 6 x 1.2
  EXPECT_FALSE(motion.has_waypoint());
  EXPECT_DOUBLE_EQ(motion.position.x, before + 7.2);
}

TEST(Movement, HeldDirectionsFirstWinsUpLeftDownRight) {
  // Fields left out are false. The pairs check up before right, left before down and down before
  // right.
  EXPECT_EQ(held_direction({.up = true, .right = true}), Direction::up);
  EXPECT_EQ(held_direction({.left = true, .down = true}), Direction::left);
  EXPECT_EQ(held_direction({.down = true, .right = true}), Direction::down);
  EXPECT_EQ(held_direction({}), std::nullopt);
}

TEST(Movement, EdgeTilesTargetsLeaveTheArenaAndAreRefused) {
  const BlockGrid shown{};
  PlayerMotion at_column_0 = standing_at({20, 100});
  // neighbour_target just steps one tile, 20 - 40 = -20, without looking at the edges; the refusal
  // comes from choose_own_target.
  EXPECT_EQ(neighbour_target(at_column_0.position, Direction::left), (Point{-20, 100}));
  const OwnTargetChoice left = choose_own_target(at_column_0, {.left = true}, shown, {});
  EXPECT_TRUE(left.blocked);
  EXPECT_EQ(at_column_0.target, (Point{20, 100}));
  // Row 8 is the last one: a step down would aim at y = 380, below the arena.
  PlayerMotion at_row_8 = standing_at({100, 340});
  EXPECT_TRUE(choose_own_target(at_row_8, {.down = true}, shown, {}).blocked);
  EXPECT_EQ(at_row_8.target, (Point{100, 340}));
}

TEST(Movement, TwoKeysHeldWalkTheFirstDirection) {
  const BlockGrid shown{};
  PlayerMotion motion = standing_at({100, 100});
  const OwnTargetChoice choice = choose_own_target(motion, {.up = true, .right = true}, shown, {});
  EXPECT_TRUE(choice.target_changed);
  EXPECT_EQ(motion.target, (Point{100, 60}));
  // The old target becomes the waypoint, here the centre of the tile the player stood on.
  EXPECT_EQ(motion.waypoint, (Point{100, 100}));
}

TEST(Movement, OnTheTileItLeavesAPlayerMayTurn) {
  const BlockGrid shown{};
  // Walking right from column 2 to column 3 in row 2, one step done.
  PlayerMotion motion = standing_at({100, 100});
  motion.target = {140, 100};
  (void)move_player(motion, 6, true);
  // One step of 6 puts the player at x = 106, still in column 2, so a new choice is open.
  ASSERT_TRUE(may_choose_target(motion, 6));
  // Each choice works on its own copy, because choose_own_target changes the motion it is given.
  PlayerMotion same = motion;
  EXPECT_FALSE(choose_own_target(same, {.right = true}, shown, {}).target_changed);
  EXPECT_EQ(same.target, (Point{140, 100}));
  PlayerMotion back = motion;
  (void)choose_own_target(back, {.left = true}, shown, {});
  EXPECT_EQ(back.target, (Point{60, 100}));  // two tiles from the old target
  EXPECT_EQ(back.waypoint, (Point{140, 100}));
  PlayerMotion turn = motion;
  (void)choose_own_target(turn, {.down = true}, shown, {});
  // Counted from the centre of the tile underfoot, not from the position: x is 100 although the
  // player stands at 106.
  EXPECT_EQ(turn.target, (Point{100, 140}));
  // Once on the target's tile and still far from its centre, no new input.
  PlayerMotion crossing = standing_at({125, 100});
  // x = 125 already lies in column 3, but its centre is 15 pixels off, more than one step of 6.
  crossing.target = {140, 100};
  EXPECT_FALSE(may_choose_target(crossing, 6));
}

TEST(Movement, ABlockedTargetKeepsTheOldTargetButTheWaypointAsSet) {
  BlockGrid shown{};
  // The grid is indexed by row, then column; this tile's centre is (60, 60), just where a step
  // down from (60, 20) leads.
  shown[1][1] = heavy_block;
  PlayerMotion motion = standing_at({60, 20});
  motion.target = {60, 20};
  motion.waypoint = {20, 20};
  const OwnTargetChoice choice = choose_own_target(motion, {.down = true}, shown, {});
  EXPECT_TRUE(choice.blocked);
  EXPECT_EQ(motion.target, (Point{60, 20}));
  // The waypoint is overwritten with the old target before the refusal takes effect, so (20, 20)
  // is gone although the target stayed.
  EXPECT_EQ(motion.waypoint, (Point{60, 20}));
}

TEST(Controls, KeysAndJoystick) {
  // Each direction answers to two key codes; a code without a role gives none.
  EXPECT_EQ(key_role(87), KeyRole::up);
  EXPECT_EQ(key_role(38), KeyRole::up);
  EXPECT_EQ(key_role(65), KeyRole::left);
  EXPECT_EQ(key_role(37), KeyRole::left);
  EXPECT_EQ(key_role(83), KeyRole::down);
  EXPECT_EQ(key_role(40), KeyRole::down);
  EXPECT_EQ(key_role(68), KeyRole::right);
  EXPECT_EQ(key_role(39), KeyRole::right);
  EXPECT_EQ(key_role(32), KeyRole::bomb);
  EXPECT_EQ(key_role(16), KeyRole::trap);
  EXPECT_EQ(key_role(13), KeyRole::enter);
  EXPECT_EQ(key_role(81), KeyRole::none);

  struct JoystickCase {
    double lx, ly;
    HeldDirections held;
  };
  // An offset of 10 is still at rest and 11 counts. The larger axis wins, so (30, 29) is right,
  // and a tie such as (15, -15) goes to the vertical. Positive y is down.
  const JoystickCase cases[] = {
      {15, -15, {.up = true}},  {8, 3, {}},           {-11, 0, {.left = true}}, {10, 0, {}},
      {0, 11, {.down = true}},  {30, 29, {.right = true}}, {0, 0, {}},
  };
  for (const JoystickCase& c : cases) EXPECT_EQ(joystick_directions(c.lx, c.ly), c.held) << c.lx << "," << c.ly;

  // Picture 1 is the stick at rest; 2 to 9 go counterclockwise from up, diagonals included.
  EXPECT_EQ(joystick_picture({}), 1);
  EXPECT_EQ(joystick_picture({.up = true}), 2);
  EXPECT_EQ(joystick_picture({.up = true, .left = true}), 3);
  EXPECT_EQ(joystick_picture({.left = true}), 4);
  EXPECT_EQ(joystick_picture({.left = true, .down = true}), 5);
  EXPECT_EQ(joystick_picture({.down = true}), 6);
  EXPECT_EQ(joystick_picture({.down = true, .right = true}), 7);
  EXPECT_EQ(joystick_picture({.right = true}), 8);
  EXPECT_EQ(joystick_picture({.up = true, .right = true}), 9);

  HeldDirections held;
  apply_direction_key(held, key_role(87), true);
  apply_direction_key(held, key_role(39), true);
  // The bomb key has no direction, so held stays as it was.
  apply_direction_key(held, key_role(32), true);
  EXPECT_EQ(held, (HeldDirections{.up = true, .right = true}));
  // Up was pressed with code 87 and is released with 38: the state is kept per direction, not per
  // key.
  apply_direction_key(held, key_role(38), false);
  EXPECT_EQ(held, (HeldDirections{.right = true}));
}

}  // namespace
}  // namespace boomgrid::rules
