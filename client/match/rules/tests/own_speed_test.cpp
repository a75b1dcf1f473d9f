/*
 * Covers the own player's speed: start_sprint sets the speed and its end time, and
 * check_my_max_speed ends a sprint that has run out, compares the result with the table's speed
 * and says what to send. Time is passed in, so the tests choose the exact millisecond.
 */
#include "client/match/rules/own_speed.h"

#include <gtest/gtest.h>

namespace boomgrid::rules {
namespace {

TEST(OwnSpeed, SprintIsBasePlusTwoWhateverTheCharactersBuff) {
  const SpeedRules rules{.my_kind_speed_buff = 1};
  OwnSpeed speed{.my_speed = rules.normal_speed()};
  double table_speed = 7;
  EXPECT_FALSE(check_my_max_speed(speed, table_speed, 1000, rules).speed_changed);

  start_sprint(speed, 1000, 10000, rules);
  SpeedCheck check = check_my_max_speed(speed, table_speed, 1000, rules);
  EXPECT_TRUE(check.speed_changed);
  // 6 + 2 = 8; the character's buff of 1 is not added on top, or this would be 9.
  EXPECT_EQ(check.sent_speed, 8);
  EXPECT_TRUE(check.sprint_start);
  EXPECT_FALSE(check.sprint_end);

  EXPECT_FALSE(check_my_max_speed(speed, table_speed, 11000, rules).sprint_ended);  // 11000 is not past 11000
  check = check_my_max_speed(speed, table_speed, 11001, rules);
  EXPECT_TRUE(check.sprint_ended);
  EXPECT_TRUE(check.speed_changed);
  EXPECT_EQ(check.sent_speed, 7);
  EXPECT_TRUE(check.sprint_end);
  EXPECT_FALSE(speed.sprinting());
}

TEST(OwnSpeed, ASpeedPackDuringAPowerUpSprintShortensItAndASecondRestartsIt) {
  const SpeedRules rules;
  OwnSpeed speed;
  start_sprint(speed, 0, 30000, rules);
  start_sprint(speed, 5000, 10000, rules);
  // The new end replaces the old one even when it is earlier: 5000 + 10000 instead of 30000.
  EXPECT_EQ(speed.speed_buff_timer, 15000);
  start_sprint(speed, 12000, 10000, rules);
  EXPECT_EQ(speed.speed_buff_timer, 22000);
  EXPECT_EQ(speed.my_speed, 8);
}

TEST(OwnSpeed, NeverAbove14AndReportedOnce) {
  const SpeedRules rules{.my_kind_speed_buff = 12};
  OwnSpeed speed{.my_speed = rules.normal_speed()};
  double table_speed = 6;
  const SpeedCheck check = check_my_max_speed(speed, table_speed, 0, rules);
  // 6 + 12 would be 18 and is cut to 14. The check also writes 14 into table_speed, which keeps
  // the next call quiet.
  EXPECT_EQ(check.sent_speed, 14);
  EXPECT_EQ(table_speed, 14);
  EXPECT_FALSE(check_my_max_speed(speed, table_speed, 50, rules).speed_changed);
}

}  // namespace
}  // namespace boomgrid::rules
