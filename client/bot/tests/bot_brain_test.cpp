// The brain on small arenas, played through the rules' own controls and
// bombs (PracticeArena): it steps off a bomb's cross in time, keeps off
// flames and the crosses of bombs about to go off, and drops a bomb only
// where it still has a way out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "client/bot/bot_brain.h"
#include "client/bot/practice_arena.h"
#include "client/match/rules/bombs.h"
#include "client/match/rules/map_generation.h"

namespace boomgrid::bot {
namespace {

using rules::Tile;

// The arena with its heavy blocks only, and the light blocks given.
rules::BlockGrid open_arena(const std::vector<Tile>& lights = {}) {
  rules::BlockGrid grid = rules::empty_block_grid();
  for (int y = 1; y < rules::map_size_y; y += 2)
    for (int x = 1; x < rules::map_size_x; x += 2) rules::cell(grid, {x, y}) = rules::heavy_block;
  for (const Tile& tile : lights) rules::cell(grid, tile) = rules::bonus_tiles_start;
  return grid;
}

Tile tile_of(const PracticePlayer& player) { return rules::tile_of(player.motion.position.x, player.motion.position.y); }

rules::Bomb bomb_at(int owner, Tile tile, int reach, int64_t exp_tms) {
  rules::Bomb bomb;
  bomb.player_id = owner;
  bomb.tile = tile;
  bomb.exp_size = reach;
  bomb.exp_tms = exp_tms;
  return bomb;
}

void run_for(PracticeArena& arena, int64_t ms) {
  for (int64_t t = 0; t < ms; t += 50) arena.step();
}

struct EscapeCase {
  std::string name;
  Tile start;
  std::vector<Tile> lights;
  Tile bomb;
  int owner;  // 1 the bot's own, 2 another player's
  int reach;
  int64_t fuse_left_ms;
  std::optional<Tile> chained_by;  // a bomb whose flames set this one off early
  int64_t chain_fuse_left_ms = 0;
};

class StepsOffTheCross : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(StepsOffTheCross, AndIsAliveWhenTheBombsAreGone) {
  const EscapeCase& c = GetParam();
  for (int level : {1, 2, 3}) {
    // The beginner gets a fair chance: it sees the bomb at once and never overlooks it.
    BotSkill skill = skill_for(level);
    skill.overlook_rate = 0;
    PracticeArena arena(open_arena(c.lights));
    // It drops none of its own here, so only the bombs of the case burn.
    arena.add_player_at(1, c.start, skill, 7).own.my_bomb_limit = 0;
    arena.place_bomb(bomb_at(c.owner, c.bomb, c.reach, arena.tms() + c.fuse_left_ms));
    if (c.chained_by) arena.place_bomb(bomb_at(2, *c.chained_by, 4, arena.tms() + c.chain_fuse_left_ms));
    if (level < 3 && c.chained_by) continue;  // only the best foresees a chain reaction
    run_for(arena, std::max(c.fuse_left_ms, c.chain_fuse_left_ms) + 500);
    EXPECT_TRUE(arena.arena().bombs.bombs.empty()) << c.name;
    EXPECT_TRUE(arena.players()[0].alive) << c.name << " at skill " << level << ", standing on " << tile_of(arena.players()[0]).x
                                          << "," << tile_of(arena.players()[0]).y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepsOffTheCross,
    ::testing::Values(
        EscapeCase{"own bomb in the corner", {0, 0}, {}, {0, 0}, 1, 2, 2000, {}},
        // Shut in on the top row: the only way out is down two tiles and round a corner.
        EscapeCase{"own bomb in a corridor", {2, 0}, {{1, 0}, {3, 0}, {2, 3}}, {2, 0}, 1, 2, 2000, {}},
        EscapeCase{"long reach down a row", {4, 0}, {}, {4, 0}, 1, 6, 2000, {}},
        EscapeCase{"another's bomb beside it", {0, 0}, {}, {1, 0}, 2, 2, 1200, {}},
        // The bomb above it goes off in 3 s by its fuse, but in 0.9 s by the
        // flames of the bomb along the row.
        EscapeCase{"a chain reaction", {2, 2}, {}, {2, 0}, 2, 3, 3000, Tile{6, 0}, 900}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ' || c == '\'') c = '_';
      return name;
    });

TEST(BotBrain, NeverWalksOntoABurningTile) {
  // A pack lies two tiles away and a flame burns on the tile between.
  PracticeArena arena(open_arena());
  arena.add_player_at(1, {0, 0}, skill_for(3), 1);
  arena.arena().bonus_packs.push_back({{2, 0}, 1});
  arena.set_flame({1, 0});
  for (int step = 0; step < 9; ++step) {
    arena.step();
    EXPECT_NE(tile_of(arena.players()[0]), (Tile{1, 0})) << "step " << step;
  }
}

TEST(BotBrain, WaitsForTheFlamesThenTakesThePackInTheirWay) {
  // The pack lies in the cross of a bomb that goes off before the bot
  // could be there and back: it waits, then takes the pack.
  PracticeArena arena(open_arena());
  PracticePlayer& bot = arena.add_player_at(1, {0, 0}, skill_for(3), 1);
  arena.arena().bonus_packs.push_back({{2, 0}, 2});
  arena.place_bomb(bomb_at(2, {2, 2}, 2, arena.tms() + 900));
  for (int64_t t = 0; t < 3000; t += 50) {
    arena.step();
    ASSERT_TRUE(arena.players()[0].alive) << "at " << t << " ms";
  }
  EXPECT_TRUE(arena.arena().bonus_packs.empty());
  EXPECT_EQ(bot.own.my_bomb_exp_size, 2);
}

struct DropCase {
  std::string name;
  std::vector<Tile> lights;
  int reach;
  bool drops;
};

TEST(BotBrain, DropsABombBesideALightBlockOnlyWithAWayOut) {
  const DropCase cases[] = {
      {"a dead end of one tile", {{1, 0}, {0, 1}}, 1, false},
      {"a dead end of three tiles", {{1, 0}, {1, 2}, {0, 3}}, 1, true},
      // The same, but the flames would reach the far end too.
      {"a dead end the flames fill", {{1, 0}, {1, 2}, {0, 3}}, 2, false},
      {"the open corner", {{1, 0}}, 1, true},
  };
  for (const DropCase& c : cases) {
    PracticeArena arena(open_arena(c.lights));
    PracticePlayer& bot = arena.add_player_at(1, {0, 0}, skill_for(3), 3);
    bot.own.my_bomb_exp_size = c.reach;
    BotBrain brain(skill_for(3), 3);
    EXPECT_EQ(brain.decide(arena.view_of(bot)).drop_bomb, c.drops) << c.name;
    // Played on, a bomb it drops never kills it.
    run_for(arena, 3000);
    EXPECT_TRUE(bot.alive) << c.name;
    EXPECT_EQ(arena.drops().empty(), !c.drops) << c.name;
  }
}

TEST(BotBrain, ADuelOfTheSameSeedIsPlayedAlike) {
  const auto duel = [](uint64_t seed) {
    std::mt19937_64 source(seed);
    const rules::RandomFraction fraction = [&source] { return std::uniform_real_distribution<double>(0, 1)(source); };
    const std::vector<int> drop_list{0, 0, 1, 2, 3};
    PracticeArena arena(rules::generate_map(fraction, 2, drop_list));
    arena.set_sudden_death(60000, 500);
    arena.add_player(1, skill_for(3), seed);
    arena.add_player(2, skill_for(1), seed + 1);
    const PracticeOutcome outcome = arena.play(200000);
    return std::make_tuple(outcome.winner, outcome.duration_ms, outcome.deaths, arena.drops());
  };
  EXPECT_EQ(duel(11), duel(11));
  const auto [winner, duration, deaths, drops] = duel(11);
  EXPECT_FALSE(drops.empty());
  EXPECT_LT(duration, 200000);
}

}  // namespace
}  // namespace boomgrid::bot

namespace boomgrid::bot {
namespace {

TEST(BotBrain, GoesForASpeedPackAndWalksFasterAfter) {
  PracticeArena arena(open_arena());
  PracticePlayer& bot = arena.add_player_at(1, {0, 0}, skill_for(3), 2);
  bot.own.my_bomb_limit = 0;
  arena.arena().bonus_packs.push_back({{4, 0}, 3});
  run_for(arena, 2500);
  EXPECT_TRUE(arena.arena().bonus_packs.empty());
  EXPECT_EQ(bot.own.speed.my_speed, 8);
}

TEST(BotBrain, LaysATrapNearAnotherPlayerAndKeepsOffIt) {
  // With the trap power-up, near another player who stands still.
  PracticeArena arena(open_arena());
  PracticePlayer& bot = arena.add_player_at(1, {4, 0}, skill_for(3), 4);
  bot.own.my_bomb_limit = 0;
  bot.own.my_traps_enabled = true;
  arena.add_player_at(2, {7, 0}, skill_for(3), 5).own.my_bomb_limit = 0;
  bool laid = false;
  for (int64_t t = 0; t < 8000 && !laid; t += 50) {
    arena.step();
    for (const rules::Bomb& b : arena.arena().bombs.bombs) laid = laid || (b.is_trap() && b.player_id == 1);
  }
  ASSERT_TRUE(laid);
  const Tile trap = arena.arena().bombs.bombs.front().tile;
  // It walks off the trap and never back onto it, so the trap lies unsprung.
  for (int step = 0; step < 60; ++step) {
    arena.step();
    if (step > 10) {
      EXPECT_NE(tile_of(bot), trap) << "step " << step;
    }
  }
  EXPECT_TRUE(bot.alive);
}

}  // namespace
}  // namespace boomgrid::bot
