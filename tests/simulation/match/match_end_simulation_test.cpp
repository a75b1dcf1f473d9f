// The end of a match when the last two go down close together, on four
// games against the room core in memory with every message 800 ms on its
// way: each of the last two blows itself up, the second a moment after the
// first, before the first one's death can reach it. Every game must name
// the same winner, or nobody, and crown only that one.
#include "client/match/rules/match_end.h"
#include "tests/simulation/match/combat_rig.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr int64_t message_delay_ms = 800;

struct LastTwo {
  const char* name;
  int64_t second_after_ms;  // player 2 drops its bomb this long after player 1
  bool player_2_dies;       // on its own game
  bool player_2_wins;
};

void PrintTo(const LastTwo& c, std::ostream* os) { *os << c.name; }

class MatchEndSimulation : public CombatRig, public ::testing::WithParamInterface<LastTwo> {
 protected:
  [[nodiscard]] bool decided_everywhere(int64_t limit) {
    return rig.wait([&] {
      for (GameRoot* game : games)
        if (!game->match.fields.match_end.decided()) return false;
      return true;
    }, limit);
  }
};

TEST_P(MatchEndSimulation, EveryGameNamesTheSameWinnerOrNobody) {
  const LastTwo c = GetParam();
  start_match(0);
  lay_out(open_arena({}));
  rig.rooms[0]->set_delay(message_delay_ms);
  // Players 3 and 4 go first; past the score guard and the crown's
  // protection time, so that the winner's own game pays the crown.
  drop_own_bomb(3);
  drop_own_bomb(4);
  ASSERT_TRUE(dead_everywhere(3, 6000));
  ASSERT_TRUE(dead_everywhere(4, 6000));
  rig.wait([] { return false; }, 26000);
  const double score_before = match_score(player(2));

  drop_own_bomb(1);
  rig.wait([] { return false; }, c.second_after_ms);
  drop_own_bomb(2);
  ASSERT_TRUE(decided_everywhere(10000));

  std::vector<int> expected;
  if (c.player_2_wins) expected.push_back(2);
  for (GameRoot* game : games) {
    EXPECT_EQ(game->match.fields.match_end.outcome()->winners, expected) << c.name << ", game " << game->kit.plid;
    for (int id = 1; id <= 4; ++id)
      EXPECT_EQ(crowned(*game, id), c.player_2_wins && id == 2) << c.name << ", game " << game->kit.plid << " player " << id;
  }
  // Player 2's own game saw itself die, or not.
  EXPECT_EQ(entry(player(2), "pl2dead"), c.player_2_dies ? 1 : 0) << c.name;
  // The winner stands on every game, its death after the end not counted.
  for (GameRoot* game : games) {
    DisplayObject* figure = game->stage().root().find_path("bg.player_2");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->visible, c.player_2_wins) << c.name << ", game " << game->kit.plid;
  }
  // Player 2 was still standing when player 1 went out (by the stamps), so
  // it scores for that death, dead here or not; the crown adds 3.
  EXPECT_EQ(match_score(player(2)) - score_before, 1 + (c.player_2_wins ? 3 : 0)) << c.name;
  EXPECT_TRUE(rig.screenshot(player(2), std::string("match_end_") + c.name));
  ASSERT_TRUE(next_match_everywhere());
}

INSTANTIATE_TEST_SUITE_P(
    LastTwo, MatchEndSimulation,
    ::testing::Values(
        // Within the window: they went down together.
        LastTwo{"together", rules::deaths_together_ms / 2, true, false},
        // Later than the window but before the first death reached it: its
        // own death came after the end, and it wins.
        LastTwo{"after_the_end", rules::deaths_together_ms + 100, true, true},
        // The first death reached it before its bomb went off: no longer hit.
        LastTwo{"heard_first", message_delay_ms + 300, false, true}),
    [](const ::testing::TestParamInfo<LastTwo>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boomgrid::lobby_testing
