/*
 * Checks how bonus packs, owned power-ups and the touch of a sprinting player change the own
 * player's state. Packs are first matched to players by tile, and the kind of a taken pack is then
 * applied to the state, which also holds the end times of the timed effects. Power-ups act on the
 * same fields as packs but run longer, and a match start puts most of those fields back.
 */
#include "client/match/rules/bonus.h"

#include <gtest/gtest.h>

#include <vector>

namespace boomgrid::rules {
namespace {

TEST(Bonus, SixKindsAndTheirEffects) {
  const SpeedRules rules{.my_kind_speed_buff = 1};
  OwnPlayerState own;
  EXPECT_EQ(give_me_bonus(own, 1, 0, rules).badge, "got_bombplus");
  EXPECT_EQ(own.my_bomb_limit, 2);
  EXPECT_EQ(give_me_bonus(own, 2, 0, rules).badge, "got_rangeplus");
  EXPECT_EQ(own.my_bomb_exp_size, 2);
  const BonusEffect speed = give_me_bonus(own, 3, 1000, rules);
  EXPECT_TRUE(speed.sprint_started);
  EXPECT_EQ(speed.badge, "got_speed");
  EXPECT_EQ(own.speed.my_speed, 8);  // base + 2, without the character's buff
  EXPECT_EQ(own.speed.speed_buff_timer, 11000);
  const BonusEffect invisible = give_me_bonus(own, 4, 1000, rules);
  EXPECT_TRUE(invisible.invisibility_started);
  EXPECT_TRUE(own.invisible);
  EXPECT_EQ(own.invisibility_buff_timer, 11000);
  EXPECT_EQ(give_me_bonus(own, 5, 0, rules).coins, 1);
  EXPECT_EQ(give_me_bonus(own, 6, 0, rules).coins, 3);
  // A copy to compare with, since an unknown kind must leave the state as it was and not only
  // report itself as unknown.
  const OwnPlayerState before = own;
  const BonusEffect unknown = give_me_bonus(own, 9, 0, rules);
  EXPECT_FALSE(unknown.known_kind);
  EXPECT_EQ(own.my_bomb_limit, before.my_bomb_limit);
  EXPECT_EQ(unknown.coins, 0);
}

TEST(Bonus, InvisibilityEndsOnceItsTimeHasPassed) {
  OwnPlayerState own;
  start_invisibility(own, 1000, invisibility_buff_timer_max);
  // Started at 1000 for 10000 ms, so the effect still holds at 11000 and ends at 11001. The end is
  // reported once; the later call finds nothing running.
  EXPECT_FALSE(check_invisibility_end(own, 11000));
  EXPECT_TRUE(check_invisibility_end(own, 11001));
  EXPECT_FALSE(own.invisible);
  EXPECT_FALSE(check_invisibility_end(own, 11050));
}

TEST(Bonus, PacksGoToTheFirstPlayerInPlayOnTheirTile) {
  std::vector<BonusPack> packs{{{2, 0}, 3}, {{5, 5}, 1}, {{8, 8}, 6}};
  const std::vector<PackTaker> players{
      {.id = 1, .tile = {8, 8}, .playing = false},  // dead: its hidden figure takes nothing
      {.id = 2, .tile = {2, 0}, .playing = true},
      {.id = 3, .tile = {2, 0}, .playing = true},
  };
  // Players 2 and 3 share tile (2, 0), and the earlier one in the list gets the pack. The pack on
  // (8, 8) has only a player out of play on it and the one on (5, 5) has nobody, so both stay.
  const std::vector<TakenPack> taken = take_bonus_packs(packs, players);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].taker, 2);
  EXPECT_EQ(taken[0].pack.kind, 3);
  EXPECT_EQ(packs.size(), 2u);
}

TEST(Powerups, SevenOwnedAllActSixIcons) {
  const SpeedRules rules;
  OwnPlayerState own;
  start_new_game(own, rules);
  const std::vector<OwnedPowerup> owned{
      {"powerup_shield", 1},       {"powerup_bomb_up", 3}, {"powerup_speed_up", 1}, {"powerup_fire_up", 2},
      {"powerup_trap", 1},         {"powerup_invisibility", 1}, {"powerup_bomb_up", 1},
      {"powerup_fire_up", 0},      {"powerup_unheard_of", 5},
  };
  // The number owned does not multiply the effect: the entry with 3 bomb-ups adds one, as does the
  // later entry with 1, which takes the limit from 1 to 3. Names that are not known are passed
  // over.
  const PowerupApplication applied = set_my_powerup_effects(own, owned, 2000, rules);
  EXPECT_EQ(applied.icons, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(own.shield);
  EXPECT_EQ(own.my_bomb_limit, 3);     // both bomb-ups, the seventh without an icon
  EXPECT_EQ(own.my_bomb_exp_size, 2);  // the one with count 0 does nothing
  EXPECT_TRUE(own.my_traps_enabled);
  // The start time 2000 plus 30000 ms, three times as long as the same effect from a pack.
  EXPECT_EQ(own.speed.speed_buff_timer, 32000);
  EXPECT_EQ(own.invisibility_buff_timer, 32000);
  EXPECT_TRUE(applied.sprint_started);
  EXPECT_EQ(powerup_id("powerup_invisibility"), 6);
  EXPECT_EQ(powerup_id("shield"), 0);
}

TEST(Powerups, AMatchStartResetsWhatTheyGaveButTheShieldStays) {
  const SpeedRules rules{.my_kind_speed_buff = 2};
  OwnPlayerState own;
  const std::vector<OwnedPowerup> owned{{"powerup_bomb_up", 1}, {"powerup_speed_up", 1}, {"powerup_shield", 1}};
  (void)set_my_powerup_effects(own, owned, 0, rules);
  // Stands for a bomb still lying when the last match ended. If the count were kept, it would take
  // up the only place in the new match.
  own.my_active_bomb_number = 1;
  start_new_game(own, rules);
  EXPECT_EQ(own.my_bomb_limit, 1);
  EXPECT_EQ(own.my_active_bomb_number, 0);
  EXPECT_EQ(own.speed.my_speed, 8);  // 6 + the character's 2
  EXPECT_FALSE(own.speed.sprinting());
  EXPECT_TRUE(own.shield);
}

TEST(Sprint, CaughtByTouchOnlyInPlayAndNotWhileSprinting) {
  OwnPlayerState own;
  EXPECT_TRUE(sprint_contamination_check(own, true, {3, 3}, {3, 3}));
  EXPECT_FALSE(sprint_contamination_check(own, true, {3, 3}, {4, 3}));
  EXPECT_FALSE(sprint_contamination_check(own, false, {3, 3}, {3, 3}));  // dead or spectator
  // A player who already sprints cannot catch it again, so standing on the same tile does not
  // restart the time.
  start_sprint(own.speed, 0, speed_buff_timer_max, SpeedRules{});
  EXPECT_FALSE(sprint_contamination_check(own, true, {3, 3}, {3, 3}));
}

}  // namespace
}  // namespace boomgrid::rules
