/*
 * Steps a small fixture through the bomb rules and checks both what a step reports and what it
 * leaves behind. The fixture keeps one grid, one bomb list, the own player's counters and the own
 * hit target, and they carry over from step to step, so a case can watch a chain reaction, a fuse
 * or a remembered flame across several clock values. Bombs are put straight into the list when
 * their order is the point, or go through create_bomb when sorting and late arrival are tested.
 * The last cases need no fixture: they drop own bombs and traps, and read the message text that
 * carries them.
 */
#include "client/match/rules/bombs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace boomgrid::rules {
namespace {

// The span from drop to explosion in milliseconds: a bomb dropped at 5000 carries exp_tms 8000.
// The drop time is therefore exp_tms minus this, which the late-arrival case relies on.
constexpr int64_t fuse = 3000;

// exp_tms is the last moment at which the bomb still lies there: with 1000, a step at 1000 leaves
// it and a step at 1001 sets it off.
Bomb bomb_at(int owner, Tile tile, int reach, int64_t exp_tms) {
  return Bomb{.player_id = owner, .tile = tile, .exp_size = reach, .exp_tms = exp_tms, .trap_id = "",
              .bomb_type = bomb_type_bomb};
}

// An exp_tms of 0 means the trap is not armed. It has no time of its own until a flame or a
// trigger gives it one.
Bomb trap_at(int owner, Tile tile, std::string id) {
  return Bomb{.player_id = owner, .tile = tile, .exp_size = 1, .exp_tms = 0, .trap_id = std::move(id),
              .bomb_type = bomb_type_trap};
}

// Flattens the flames to (x, y) pairs for comparison without regard to order. The grid is indexed
// the other way round, [y][x], so tile (6, 4) is grid[4][6].
std::set<std::pair<int, int>> flame_tiles(const ExplosionReport& report) {
  std::set<std::pair<int, int>> tiles;
  for (const Flame& flame : report.flames) tiles.insert({flame.tile.x, flame.tile.y});
  return tiles;
}

struct Arena {
  BlockGrid grid{};
  BombField field;
  OwnPlayerState own;
  // The target stands in the last column and row, out of reach of the blasts around (4, 4), so a
  // case that wants a hit must move it first.
  OwnHitTarget target{.plid = 1, .tile = {16, 8}, .playing = true, .shield = false, .match_running = true};

  // The target goes in by pointer because a hit changes it: a shield used up in one step is still
  // gone in the next.
  BombStepReport step(int64_t tms) { return run_bombs(field, grid, tms, own, &target); }
};

TEST(Bombs, ReachOneIsACrossOfFiveFlames) {
  Arena arena;
  arena.field.bombs.push_back(bomb_at(2, {4, 4}, 1, 1000));
  EXPECT_TRUE(arena.step(1000).explosions.empty());  // not yet past
  const BombStepReport report = arena.step(1001);
  ASSERT_EQ(report.explosions.size(), 1u);
  const ExplosionReport& e = report.explosions[0];
  // The centre flame comes first and has kind 2; the four arm flames after it have kind 1, so the
  // loop below looks at index i + 1.
  ASSERT_EQ(e.flames.size(), 5u);
  EXPECT_EQ(e.flames[0].kind, 2);
  EXPECT_EQ(e.flames[0].tile, (Tile{4, 4}));
  // Down, right, up, left with their rotations.
  const std::pair<Tile, int> expected[] = {{{4, 5}, 270}, {{5, 4}, 180}, {{4, 3}, 90}, {{3, 4}, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e.flames[i + 1].tile, expected[i].first);
    EXPECT_EQ(e.flames[i + 1].rotation, expected[i].second);
    EXPECT_EQ(e.flames[i + 1].kind, 1);
  }
  EXPECT_TRUE(arena.field.bombs.empty());
}

TEST(Bombs, FlamesStopOnALightBlockAndBeforeAHeavyOneAndCrossSuddenDeathBlocks) {
  Arena arena;
  // The code is 100 plus the hidden kind, so 104 releases a pack of kind 4.
  arena.grid[4][6] = 104;                    // right, two tiles off: destroyed, releases kind 4
  arena.grid[4][2] = heavy_block;            // left, two tiles off: no flame there
  arena.grid[5][4] = sudden_death_block_id;  // below: the flame passes on
  arena.field.bombs.push_back(bomb_at(2, {4, 4}, 3, 1000));
  arena.target.tile = {4, 7};  // three tiles down, past the sudden-death block
  const BombStepReport report = arena.step(1001);
  const ExplosionReport& e = report.explosions.at(0);
  // Reach 3 from (4, 4): the down and up arms run their full three tiles, the right arm ends on
  // the light block at (6, 4) with a flame there, and the left arm ends at (3, 4), one tile before
  // the heavy block.
  const std::set<std::pair<int, int>> expected{{4, 4}, {4, 5}, {4, 6}, {4, 7}, {5, 4}, {6, 4},
                                               {4, 3}, {4, 2}, {4, 1}, {3, 4}};
  EXPECT_EQ(flame_tiles(e), expected);
  EXPECT_EQ(arena.grid[4][6], 0);
  EXPECT_EQ(arena.grid[4][2], heavy_block);
  EXPECT_EQ(arena.grid[5][4], sudden_death_block_id);
  ASSERT_EQ(e.bonus_packs.size(), 1u);
  EXPECT_EQ(e.bonus_packs[0].tile, (Tile{6, 4}));
  EXPECT_EQ(e.bonus_packs[0].kind, 4);
  EXPECT_EQ(e.blocks_destroyed, 1);
  EXPECT_TRUE(report.grid_changed);
  ASSERT_EQ(report.own_hits.size(), 1u);  // hit through the sudden-death block
  EXPECT_EQ(report.own_hits[0].result, HitResult::killed);
  EXPECT_EQ(report.own_hits[0].killer, 2);
}

TEST(Bombs, OfTwoLightBlocksInARowOnlyTheFirstGoes) {
  Arena arena;
  arena.grid[4][5] = 100;
  arena.grid[4][6] = 101;
  arena.target.tile = {5, 4};  // on a light block's tile: that tile gets no hit test
  // Reach 5 would cover both blocks, so the second one survives only because the arm ends at the
  // first.
  arena.field.bombs.push_back(bomb_at(2, {4, 4}, 5, 1000));
  const BombStepReport report = arena.step(1001);
  EXPECT_EQ(arena.grid[4][5], 0);
  EXPECT_EQ(arena.grid[4][6], 101);
  EXPECT_TRUE(report.explosions[0].bonus_packs.empty());  // a plain light block hides nothing
  EXPECT_TRUE(report.own_hits.empty());
}

TEST(Bombs, AHitBlockTheGuardHeldBackStillStopsAndBreaks) {
  // The grid holds the light block even where no block object shows it.
  Arena arena;
  arena.grid[0][1] = 100;
  // The bomb sits in the corner, so its up and left arms would leave the grid at once; only the
  // arm to the right meets the block at (1, 0).
  arena.field.bombs.push_back(bomb_at(2, {0, 0}, 2, 1000));
  (void)arena.step(1001);
  EXPECT_EQ(arena.grid[0][1], 0);
}

// Bombs are handled in one pass from the front of the list. At 1001 the first is not due and is
// passed over, then the second explodes and its flames reach both others. The third is still ahead
// in the pass and goes off at once; the first has had its turn and must wait.
TEST(Bombs, ChainReactionLaterInTheListSameStepEarlierNextStep) {
  Arena arena;
  arena.field.bombs.push_back(bomb_at(3, {6, 4}, 1, 99999));  // earlier in the list, in the flame
  arena.field.bombs.push_back(bomb_at(2, {4, 4}, 2, 1000));   // goes off first
  arena.field.bombs.push_back(bomb_at(4, {4, 6}, 2, 99999));  // later in the list, in the flame
  BombStepReport first = arena.step(1001);
  ASSERT_EQ(first.explosions.size(), 2u);
  EXPECT_EQ(first.explosions[0].owner, 2);
  EXPECT_EQ(first.explosions[1].owner, 4);
  EXPECT_EQ(first.explosions[1].tile, (Tile{4, 6}));  // its own flames from its own tile
  ASSERT_EQ(arena.field.bombs.size(), 1u);
  // The passed-over bomb gets this marker in place of its time 99999, which makes the step at 1051
  // explode it.
  EXPECT_EQ(arena.field.bombs[0].exp_tms, explode_at_next_processing);
  BombStepReport second = arena.step(1051);
  ASSERT_EQ(second.explosions.size(), 1u);
  EXPECT_EQ(second.explosions[0].owner, 3);
}

TEST(Bombs, FlamesTriggerTrapsThatThenTakeTheirOwnFuse) {
  Arena arena;
  arena.field.bombs.push_back(bomb_at(2, {4, 4}, 1, 1000));
  arena.field.bombs.push_back(trap_at(3, {5, 4}, "-77"));
  (void)arena.step(1001);
  ASSERT_EQ(arena.field.bombs.size(), 1u);
  EXPECT_EQ(arena.field.bombs[0].exp_tms, 1001 + trap_explosion_time);  // later in the list: armed the same step
  EXPECT_TRUE(arena.field.trap_triggers.empty());
  // A triggered trap follows the same strict rule as a bomb: nothing at exactly its time, the
  // explosion one millisecond later.
  EXPECT_TRUE(arena.step(1001 + trap_explosion_time).explosions.empty());
  EXPECT_EQ(arena.step(1002 + trap_explosion_time).explosions.size(), 1u);
}

TEST(Bombs, TheOwnerOfATrapAFlameTriggeredTellsThoseWhoGotItLate) {
  // On the owner's client the flame passes over the trap; on another client
  // the trap's message comes after that flame.
  Arena owner_side;
  owner_side.field.bombs.push_back(bomb_at(2, {4, 4}, 1, 1000));
  owner_side.field.bombs.push_back(trap_at(3, {4, 5}, "-31"));
  // The trap lies directly below the bomb, within reach 1, so the explosion lists its id and owner
  // along with the flames.
  const BombStepReport report = owner_side.step(1001);
  ASSERT_EQ(report.explosions.at(0).triggered_traps.size(), 1u);
  EXPECT_EQ(report.explosions[0].triggered_traps[0].trap_id, "-31");
  EXPECT_EQ(report.explosions[0].triggered_traps[0].owner, 3);

  Arena late_side;
  late_side.field.bombs.push_back(bomb_at(2, {4, 4}, 1, 1000));
  (void)late_side.step(1001);
  create_bomb(late_side.field, trap_at(3, {4, 5}, "-31"), fuse);
  late_side.field.trigger_trap("-31");  // the owner's trigger arrives
  (void)late_side.step(1051);
  EXPECT_TRUE(late_side.field.bombs[0].armed());
  // The owner's own trigger, read back on a client where the trap already counts down, is dropped.
  owner_side.field.trigger_trap("-31");
  EXPECT_TRUE(owner_side.field.trap_triggers.empty());
  remove_all_bombs(owner_side.field);
  EXPECT_TRUE(owner_side.field.bombs.empty());
  // The flame marks have to go together with the bombs, since create_bomb sets off a new bomb
  // whose tile a remembered flame crossed after its drop.
  EXPECT_TRUE(owner_side.field.recent_flames.empty());
}

TEST(Bombs, ATriggerThatArrivesBeforeItsTrapWaits) {
  Arena arena;
  arena.field.trigger_trap("-55");
  arena.field.trigger_trap("-55");
  // The same id sent twice is held once.
  EXPECT_EQ(arena.field.trap_triggers.size(), 1u);
  arena.field.bombs.push_back(trap_at(3, {5, 4}, "-55"));
  (void)arena.step(5000);
  // The countdown starts from the step that finds the trap, at 5000, and not from the moment the
  // trigger came in.
  EXPECT_EQ(arena.field.bombs[0].exp_tms, 5000 + trap_explosion_time);
}

TEST(Bombs, AShieldAbsorbsTheFirstOfTwoHitsInOneStep) {
  Arena arena;
  arena.target = {.plid = 1, .tile = {4, 4}, .playing = true, .shield = true, .match_running = true};
  // The two bombs stand on either side of the target, and each one's reach of 1 ends on the
  // target's tile. Neither touches the other, so both explode by their own time and give two
  // separate hits.
  arena.field.bombs.push_back(bomb_at(2, {3, 4}, 1, 1000));
  arena.field.bombs.push_back(bomb_at(3, {5, 4}, 1, 1000));
  const BombStepReport report = arena.step(1001);
  ASSERT_EQ(report.own_hits.size(), 2u);
  // List order decides which hit meets the shield: player 2's bomb uses it up, so player 3's bomb
  // is the one that kills.
  EXPECT_EQ(report.own_hits[0].result, HitResult::shield_used);
  EXPECT_EQ(report.own_hits[1].result, HitResult::killed);
  EXPECT_EQ(report.own_hits[1].killer, 3);
  EXPECT_FALSE(arena.target.shield);
}

// The conditions are lifted one by one on the same target, so each refusal has a single cause. A
// call that hits changes the target, which is why the repeated last call finds nothing more to
// kill.
TEST(Bombs, HitTestsOnlyOnTheOwnTileOnlyWhileRunningOnlyInPlay) {
  OwnHitTarget target{.plid = 1, .tile = {2, 2}, .playing = true, .shield = true, .match_running = false};
  EXPECT_EQ(check_if_i_got_hit(target, {2, 2}), HitResult::none);
  target.match_running = true;
  EXPECT_EQ(check_if_i_got_hit(target, {2, 3}), HitResult::none);
  target.playing = false;  // a spectator keeps its shield
  EXPECT_EQ(check_if_i_got_hit(target, {2, 2}), HitResult::none);
  EXPECT_TRUE(target.shield);
  target.playing = true;
  target.shield = false;
  EXPECT_EQ(check_if_i_got_hit(target, {2, 2}), HitResult::killed);
  EXPECT_EQ(check_if_i_got_hit(target, {2, 2}), HitResult::none);  // one death
}

TEST(Bombs, TheOwnBombKillsItsOwnerWhoNamesItself) {
  Arena arena;
  arena.target.tile = {4, 5};
  // Set by hand because the bomb did not go through create_my_bomb, which would have counted it.
  // The explosion of an own bomb takes one off again.
  arena.own.my_active_bomb_number = 1;
  arena.field.bombs.push_back(bomb_at(1, {4, 4}, 1, 1000));
  const BombStepReport report = arena.step(1001);
  ASSERT_EQ(report.own_hits.size(), 1u);
  EXPECT_EQ(report.own_hits[0].killer, 1);
  EXPECT_EQ(arena.own.my_active_bomb_number, 0);
}

TEST(Bombs, TicksInTheLastSecondAndALateMessageExplodesAtItsFirstProcessing) {
  Arena arena;
  arena.field.bombs.push_back(bomb_at(2, {4, 4}, 1, 10000));
  // With the explosion at 10000, exactly 1000 ms remain here and the bomb does not tick yet; at
  // 9001 there are 999 ms left and it does.
  EXPECT_FALSE(arena.step(9000).ticking_changed);
  EXPECT_TRUE(arena.step(9001).ticking_changed);
  EXPECT_TRUE(arena.field.bombs[0].ticking);
  EXPECT_FALSE(arena.step(9051).ticking_changed);  // reported once
  // A bomb whose message comes after its time goes off in the step it is created.
  create_bomb(arena.field, bomb_at(3, {8, 4}, 1, 9500), fuse);
  const BombStepReport late = arena.step(9551);
  ASSERT_EQ(late.explosions.size(), 1u);
  EXPECT_EQ(late.explosions[0].owner, 3);
}

// A chain reaction depends on list order, so clients must agree on it whatever order the messages
// arrive in. Timed bombs are sorted by exp_tms and, when equal, by player id: player 3 with 2000
// leads, then players 1 and 2 with 3000. Traps follow at the end in the order they were created.
TEST(Bombs, EveryClientHoldsTheBombsInTheOrderTheyWereDropped) {
  BombField field;
  create_bomb(field, bomb_at(2, {1, 1}, 1, 3000), fuse);
  create_bomb(field, trap_at(4, {2, 2}, "-9"), fuse);
  create_bomb(field, bomb_at(3, {3, 3}, 1, 2000), fuse);
  create_bomb(field, trap_at(4, {4, 4}, "-10"), fuse);
  create_bomb(field, bomb_at(1, {5, 5}, 1, 3000), fuse);
  std::vector<std::pair<int, int64_t>> order;
  for (const Bomb& b : field.bombs) order.push_back({b.player_id, b.exp_tms});
  const std::vector<std::pair<int, int64_t>> expected{{3, 2000}, {1, 3000}, {2, 3000}, {4, 0}, {4, 0}};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(field.bombs[3].trap_id, "-10");
}

TEST(Bombs, ABombThatArrivesAfterAFlameCrossedItsTileGoesOffAtOnce) {
  Arena arena;
  arena.field.bombs.push_back(bomb_at(2, {4, 4}, 1, 5000));
  (void)arena.step(5001);  // flames on (4, 4) and its neighbours at 5001
  // Its message comes after the flame, though the bomb already lay on (5, 4) when the flame passed
  // at 5001. It gets the marker for the next step and moves ahead of the other two, even of player
  // 1's bomb with the earlier time 7000.
  create_bomb(arena.field, bomb_at(3, {5, 4}, 1, 5001 - 50 + fuse), fuse);  // dropped at 4951
  create_bomb(arena.field, bomb_at(4, {4, 5}, 1, 5051 + fuse), fuse);       // dropped after the flame
  create_bomb(arena.field, bomb_at(1, {9, 4}, 1, 4000 + fuse), fuse);       // elsewhere
  ASSERT_EQ(arena.field.bombs.size(), 3u);
  EXPECT_EQ(arena.field.bombs[0].exp_tms, explode_at_next_processing);
  EXPECT_EQ(arena.field.bombs[0].player_id, 3);
  const BombStepReport next = arena.step(5051);
  ASSERT_EQ(next.explosions.size(), 1u);
  EXPECT_EQ(next.explosions[0].owner, 3);
  // Flames are remembered for a while only.
  (void)arena.step(5051 + recent_flame_window_ms + 1);
  EXPECT_TRUE(std::all_of(arena.field.recent_flames.begin(), arena.field.recent_flames.end(),
                          [](const FlameMark& m) { return m.tms > 5051; }));
}

// Builds a drop for player 2 on tile (3, 4). The account number and the random value only show up
// in trap ids, and waiting makes create_my_bomb refuse the drop.
DropContext drop_at(int64_t tms, bool waiting = false) {
  return {.plid = 2, .tms = tms, .own_tile = {3, 4}, .my_kind_range_buff = 1, .bomb_exp_time = fuse,
          .account_id = 41, .trap_random = 7, .bomb_message_waiting = waiting};
}

TEST(BombDrop, LimitAndOneBombPerMessage) {
  OwnPlayerState own;
  // A time of 0 means the shared clock is not known yet, and no explosion time can be worked out
  // from it.
  EXPECT_EQ(create_my_bomb(own, 1, drop_at(0)).refusal, DropRefusal::clock_unknown);
  const BombDrop first = create_my_bomb(own, 1, drop_at(5000));
  ASSERT_EQ(first.refusal, DropRefusal::none);
  EXPECT_EQ(first.bomb.exp_tms, 8000);
  EXPECT_EQ(first.bomb.exp_size, 2);  // reach 1 plus the character's range buff
  EXPECT_EQ(first.bomb_transfer_data,
            "&pl2bombx=3&pl2bomby=4&pl2bombexpsize=2&pl2bombtype=1&pl2bombexptms=8000");
  EXPECT_EQ(create_my_bomb(own, 1, drop_at(5050)).refusal, DropRefusal::bomb_limit);
  own.my_bomb_limit = 2;
  // The raised limit leaves room for a second bomb, so the refusal here comes from the waiting
  // message alone.
  EXPECT_EQ(create_my_bomb(own, 1, drop_at(5050, true)).refusal, DropRefusal::message_waiting);
  EXPECT_EQ(create_my_bomb(own, 1, drop_at(5100)).refusal, DropRefusal::none);
  EXPECT_EQ(own.my_active_bomb_number, 2);

  // The first explodes; its place is free again.
  BombField field;
  field.bombs.push_back(first.bomb);
  BlockGrid grid{};
  OwnHitTarget target{.plid = 2, .tile = {0, 0}, .playing = true, .shield = false, .match_running = true};
  (void)run_bombs(field, grid, 8001, own, &target);
  EXPECT_EQ(own.my_active_bomb_number, 1);
}

TEST(BombDrop, TrapsNeedThePowerUpOneAtATimeAndCarryTheirId) {
  OwnPlayerState own;
  EXPECT_EQ(create_my_bomb(own, 2, drop_at(5000)).refusal, DropRefusal::traps_disabled);
  own.my_traps_enabled = true;
  const BombDrop trap = create_my_bomb(own, 2, drop_at(5000));
  ASSERT_EQ(trap.refusal, DropRefusal::none);
  EXPECT_EQ(trap.bomb.trap_id, "-4107");  // account 41, counter 0, random 7
  EXPECT_FALSE(trap.bomb.armed());
  // The id travels in the field that holds the explosion time for a bomb; bombtype 2 tells the
  // reader which of the two it is.
  EXPECT_EQ(trap.bomb_transfer_data, "&pl2bombx=3&pl2bomby=4&pl2bombexpsize=2&pl2bombtype=2&pl2bombexptms=-4107");
  EXPECT_EQ(create_my_bomb(own, 2, drop_at(5050)).refusal, DropRefusal::trap_limit);
  // The refused drop did not use up a number: the counter moved only for the trap that was laid.
  EXPECT_EQ(own.my_trap_id_counter, 1);
  EXPECT_EQ(make_trap_id(-3, 12, 999), "-312999");  // a guest's id keeps the text a negative number
}

TEST(BombMessage, ReadsWhatTheOwnerSendsAndRefusesTheRest) {
  const std::optional<Bomb> bomb = bomb_from_message(3, "16", "8", "2", "123456", "1");
  ASSERT_TRUE(bomb);
  EXPECT_EQ(bomb->tile, (Tile{16, 8}));
  EXPECT_EQ(bomb->exp_tms, 123456);
  const std::optional<Bomb> trap = bomb_from_message(3, "1", "1", "1", "-4107", "2");
  ASSERT_TRUE(trap);
  EXPECT_EQ(trap->trap_id, "-4107");
  EXPECT_FALSE(trap->armed());
  // Each refusal below spoils one value: a column past 16, a reach of zero, a reach far too large,
  // a negative time for a bomb, a trap id without its minus sign, a time of zero, and an empty
  // column.
  EXPECT_FALSE(bomb_from_message(3, "17", "1", "1", "5", "1"));
  EXPECT_FALSE(bomb_from_message(3, "1", "1", "0", "5", "1"));
  EXPECT_FALSE(bomb_from_message(3, "1", "1", "999999999", "5", "1"));
  EXPECT_FALSE(bomb_from_message(3, "1", "1", "1", "-5", "1"));
  EXPECT_FALSE(bomb_from_message(3, "1", "1", "1", "5", "2"));
  EXPECT_FALSE(bomb_from_message(3, "1", "1", "1", "0", "1"));
  EXPECT_FALSE(bomb_from_message(3, "", "1", "1", "5", "1"));
}

}  // namespace
}  // namespace boomgrid::rules
