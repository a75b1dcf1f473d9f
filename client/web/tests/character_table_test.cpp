// The character table's rules: unlocking by level, the choice at log-in,
// stepping through the preview and the texts of a kind.
#include <gtest/gtest.h>

#include "client/web/character_table.h"

namespace boomgrid {
namespace {

// The game's table: level limit, speed, prize and range bonus of kinds 1 to 10.
const std::vector<KindDetail> kTable{
    {0, 0, 0, 0},    {0, 0, 0, 0},    {2, 0.2, 0, 0},  {4, 0.4, 0, 0},  {8, 0.2, 1, 0},
    {12, 0.4, 1, 0}, {18, 0.6, 1, 0}, {25, 0, 1, 1},   {35, 0.4, 0, 1}, {50, 0.4, 1, 1},
};

std::string english(std::string_view key) {
  if (key == "buff_speed") return "Speed";
  if (key == "buff_prize") return "Kill Points";
  if (key == "buff_range") return "Blast Range";
  if (key == "locked") return "Unlocks at";
  if (key == "level") return "Level";
  if (key == "score") return "XP";
  return "?";
}

TEST(CharacterTable, TheLastUnlockedKindIsChosenAtLogIn) {
  struct Case {
    double level;
    int kind;
  };
  // Kinds 1 and 2 both unlock at 0, so a new player gets kind 2; a limit
  // reached exactly unlocks.
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{11, 5}, Case{12, 6}, Case{17, 6}, Case{18, 7}, Case{50, 10},
                       Case{400, 10}}) {
    EXPECT_EQ(highest_unlocked_kind(kTable, c.level), c.kind) << "level " << c.level;
  }
  EXPECT_EQ(highest_unlocked_kind({}, 5), std::nullopt);
}

TEST(CharacterTable, LockedKindsAndTheirMessage) {
  EXPECT_TRUE(kind_unlocked(kTable, 6, 12));
  EXPECT_FALSE(kind_unlocked(kTable, 7, 12));
  EXPECT_FALSE(kind_unlocked(kTable, 0, 99));
  EXPECT_FALSE(kind_unlocked(kTable, 11, 99));
  EXPECT_EQ(locked_message_text(kTable[6], 12, english), "Unlocks at Level 18");
  EXPECT_EQ(locked_message_text(kTable[5], 12, english), std::nullopt);
  EXPECT_EQ(locked_message_text(kTable[9], 1, english), "Unlocks at Level 50");
}

TEST(CharacterTable, StepsWrapAroundAtBothEnds) {
  EXPECT_EQ(previous_kind(1, 10), 10);
  EXPECT_EQ(next_kind(10, 10), 1);
  EXPECT_EQ(previous_kind(5, 10), 4);
  EXPECT_EQ(next_kind(5, 10), 6);
}

TEST(CharacterTable, BonusSlotsInSpeedPrizeRangeOrderWithoutZeros) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(kind_bonus_lines(kTable[0], english), Lines{});
  EXPECT_EQ(kind_bonus_lines(kTable[2], english), (Lines{"Speed +0.2"}));
  EXPECT_EQ(kind_bonus_lines(kTable[6], english), (Lines{"Speed +0.6", "Kill Points +1"}));
  EXPECT_EQ(kind_bonus_lines(kTable[7], english), (Lines{"Kill Points +1", "Blast Range +1"}));
  EXPECT_EQ(kind_bonus_lines(kTable[9], english), (Lines{"Speed +0.4", "Kill Points +1", "Blast Range +1"}));
}

TEST(CharacterTable, UserDetailsLine) {
  EXPECT_EQ(user_details_line("Anna42", 1, 0, english), "Anna42  Level:1  XP:0");
  EXPECT_EQ(user_details_line("Guest 4711", 3, 30, english), "Guest 4711  Level:3  XP:30");
}

}  // namespace
}  // namespace boomgrid
