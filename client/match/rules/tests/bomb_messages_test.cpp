#include "client/match/rules/bomb_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace boomgrid::rules {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

void note_message(BombMessages& messages, int sender, const Pairs& pairs) {
  for (const auto& [name, value] : pairs) messages.note_pair(name, value, sender);
}

Pairs bomb_message(int owner, int x, int y, const std::string& exp_tms, int type = bomb_type_bomb) {
  const std::string p = "pl" + std::to_string(owner);
  return {{p + "bombx", std::to_string(x)},  {p + "bomby", std::to_string(y)}, {p + "bombexpsize", "2"},
          {p + "bombtype", std::to_string(type)}, {p + "bombexptms", exp_tms}};
}

TEST(BombMessages, EveryMessagesBombWaitsForTheNextTake) {
  BombMessages messages;
  // Two drops of player 2 reach this client before its next step, with
  // other pairs around them.
  note_message(messages, 2, {{"pl2xtg", "60"}});
  note_message(messages, 2, bomb_message(2, 1, 0, "152000"));
  note_message(messages, 2, {{"pl2alivetms", "180000"}});
  note_message(messages, 2, bomb_message(2, 2, 0, "152032"));
  note_message(messages, 3, bomb_message(3, 4, 4, "-417", bomb_type_trap));
  const std::vector<std::optional<Bomb>> second = messages.take(2);
  ASSERT_EQ(second.size(), 2u);
  ASSERT_TRUE(second[0] && second[1]);
  EXPECT_EQ(second[0]->tile, (Tile{1, 0}));
  EXPECT_EQ(second[0]->exp_tms, 152000);
  EXPECT_EQ(second[0]->exp_size, 2);
  EXPECT_EQ(second[1]->tile, (Tile{2, 0}));
  EXPECT_EQ(second[1]->exp_tms, 152032);
  EXPECT_TRUE(messages.take(2).empty());  // each taken once
  const std::vector<std::optional<Bomb>> trap = messages.take(3);
  ASSERT_EQ(trap.size(), 1u);
  ASSERT_TRUE(trap[0]);
  EXPECT_TRUE(trap[0]->is_trap());
  EXPECT_EQ(trap[0]->trap_id, "-417");
}

TEST(BombMessages, OnlyWholeBombsOfTheSendersOwnAndTheirValuesChecked) {
  BombMessages messages;
  // Another's bomb names in player 2's message are not player 2's bomb.
  note_message(messages, 2, bomb_message(3, 1, 1, "150000"));
  EXPECT_TRUE(messages.take(2).empty());
  EXPECT_TRUE(messages.take(3).empty());
  // A bomb cut short (its last pair refused) is replaced by the next one.
  Pairs cut = bomb_message(2, 5, 5, "150000");
  cut.pop_back();
  note_message(messages, 2, cut);
  EXPECT_TRUE(messages.take(2).empty());
  note_message(messages, 2, bomb_message(2, 6, 6, "150100"));
  // Values outside the table's ranges come out as a refusal, in their place.
  note_message(messages, 2, bomb_message(2, 40, 6, "150200"));
  const std::vector<std::optional<Bomb>> taken = messages.take(2);
  ASSERT_EQ(taken.size(), 2u);
  ASSERT_TRUE(taken[0]);
  EXPECT_EQ(taken[0]->tile, (Tile{6, 6}));
  EXPECT_FALSE(taken[1]);
  // A player who is created anew drops what was on its way.
  note_message(messages, 2, bomb_message(2, 6, 6, "150300"));
  messages.forget(2);
  EXPECT_TRUE(messages.take(2).empty());
  // Ids outside the table take nothing.
  note_message(messages, 12, bomb_message(12, 1, 1, "150000"));
  EXPECT_TRUE(messages.take(12).empty());
}

}  // namespace
}  // namespace boomgrid::rules
