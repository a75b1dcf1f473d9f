#include "client/match/rules/sudden_death.h"

#include <gtest/gtest.h>

#include <map>

#include "client/match/rules/bombs.h"

namespace boomgrid::rules {
namespace {

constexpr int64_t match_start = 100000;
constexpr SuddenDeathTiming timing{.sudden_death_onset_ms = 120000, .sudden_death_block_interval_ms = 500};
constexpr int64_t onset = match_start + timing.sudden_death_onset_ms;

// Runs the creator's step every 50 ms from `from` to `to` and records on
// which tms each block fell.
std::map<int, std::pair<Tile, int64_t>> run_spiral(SuddenDeathState& state, BlockGrid& grid, int64_t from, int64_t to) {
  std::map<int, std::pair<Tile, int64_t>> fallen;
  for (int64_t tms = from; tms <= to; tms += 50) {
    const SuddenDeathStep step = sudden_death_run(state, grid, tms, match_start, timing, true);
    if (step.fallen) fallen[state.sudden_death_block_count] = {*step.fallen, tms};
  }
  return fallen;
}

TEST(SuddenDeath, SpiralTimesAndTheLastFreeTile) {
  SuddenDeathState state;
  BlockGrid grid{};
  grid[1][1] = heavy_block;
  grid[0][4] = 105;
  const auto fallen = run_spiral(state, grid, match_start, onset + 200 * timing.sudden_death_block_interval_ms);
  ASSERT_EQ(fallen.size(), 152u);
  // First step past the onset, then one per interval, each in the first step after its time.
  EXPECT_EQ(fallen.at(1).first, (Tile{0, 0}));
  EXPECT_EQ(fallen.at(1).second, onset + 50);
  EXPECT_EQ(fallen.at(17).first, (Tile{16, 0}));
  EXPECT_EQ(fallen.at(17).second, onset + 16 * 500 + 50);
  EXPECT_EQ(fallen.at(25).first, (Tile{16, 8}));
  EXPECT_EQ(fallen.at(25).second, onset + 24 * 500 + 50);
  EXPECT_EQ(fallen.at(26).first, (Tile{15, 8}));
  EXPECT_EQ(fallen.at(152).second, onset + 151 * 500 + 50);
  EXPECT_EQ(state.sudden_death_running, 0);
  int free_cells = 0;
  for (int row = 0; row < map_size_y; ++row)
    for (int column = 0; column < map_size_x; ++column)
      if (grid[row][column] != sudden_death_block_id) {
        ++free_cells;
        EXPECT_EQ(column, 12);
        EXPECT_EQ(row, 4);
      }
  EXPECT_EQ(free_cells, 1);  // the heavy and light blocks on the path were replaced
}

TEST(SuddenDeath, OnlyTheCreatorDropsAndOnlyOnceTheStartIsKnown) {
  SuddenDeathState state;
  BlockGrid grid{};
  const SuddenDeathStep follower = sudden_death_run(state, grid, onset + 5000, match_start, timing, false);
  EXPECT_EQ(follower.sudden_death_time_elapsed_ms, 5000);
  EXPECT_FALSE(follower.fallen);
  EXPECT_FALSE(sudden_death_run(state, grid, onset + 5000, 0, timing, true).fallen);
  EXPECT_FALSE(sudden_death_run(state, grid, onset, match_start, timing, true).fallen);  // not past it yet
  EXPECT_TRUE(sudden_death_run(state, grid, onset + 1, match_start, timing, true).fallen);
  EXPECT_FALSE(sudden_death_run(state, grid, onset + 2, match_start, timing, true).fallen);  // one per interval
}

TEST(SuddenDeath, StateGoesOutWhenItChangedAndANewCreatorContinuesFromIt) {
  SuddenDeathState old_creator;
  BlockGrid old_grid{};
  (void)run_spiral(old_creator, old_grid, onset - 1000, onset + 20 * 500);
  // The other client took the state from the creator's last message.
  SuddenDeathState follower;
  const std::string last_message = sudden_death_transfer_text(old_creator);
  EXPECT_EQ(last_message.rfind("&sudden_death_running=1&sudden_death_next_trigger_ms=", 0), 0u);
  size_t start = 0;
  while (start < last_message.size()) {
    const size_t equals = last_message.find('=', start);
    const size_t next = last_message.find('&', equals);
    const std::string name = last_message.substr(start + 1, equals - start - 1);
    const std::string value = last_message.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
    EXPECT_TRUE(apply_sudden_death_variable(follower, name, value)) << name;
    start = next == std::string::npos ? last_message.size() : next;
  }
  follower.sudden_death_data_tainted = old_creator.sudden_death_data_tainted;
  EXPECT_EQ(follower, old_creator);
  // Its blocks came with the creator's maps.
  BlockGrid follower_grid = old_grid;
  const auto old_next = run_spiral(old_creator, old_grid, onset + 20 * 500 + 50, onset + 22 * 500);
  const auto new_next = run_spiral(follower, follower_grid, onset + 20 * 500 + 50, onset + 22 * 500);
  EXPECT_EQ(new_next.begin()->second.first, old_next.begin()->second.first);
  EXPECT_EQ(new_next.begin()->second.second, old_next.begin()->second.second);
  EXPECT_EQ(follower_grid, old_grid);

  EXPECT_FALSE(apply_sudden_death_variable(follower, "sudden_death_direction_index", "4"));
  EXPECT_FALSE(apply_sudden_death_variable(follower, "maparr", "1"));
}

// What the creator's grid holds after each of its steps is what the schedule
// says had fallen by then: the same tiles, in the same order, at every phase
// of the creator's steps against the block times.
TEST(SuddenDeath, TheScheduleHoldsTheCreatorsBlocksAtEveryStep) {
  for (int64_t phase : {0, 1, 17, 49}) {
    SuddenDeathState state;
    BlockGrid grid{};
    grid[1][1] = heavy_block;
    grid[0][4] = 105;
    std::vector<Tile> dropped;
    for (int64_t tms = onset - 200 + phase; tms <= onset + 160 * timing.sudden_death_block_interval_ms; tms += 50) {
      if (const SuddenDeathStep step = sudden_death_run(state, grid, tms, match_start, timing, true); step.fallen)
        dropped.push_back(*step.fallen);
      // The step at tms dropped every block whose time is before tms.
      const std::vector<Tile> due = sudden_death_tiles_fallen_by(tms, match_start, timing);
      ASSERT_EQ(due, dropped) << "phase " << phase << " tms " << tms;
    }
    EXPECT_EQ(dropped.size(), 152u);
  }
  // A block falls only once the match time is past its time.
  struct Case {
    int64_t tms;
    size_t fallen;
  };
  for (const Case c : {Case{onset, 0}, Case{onset + 1, 1}, Case{onset + 500, 1}, Case{onset + 501, 2},
                       Case{onset + 16 * 500 + 1, 17}, Case{onset + 151 * 500 + 1, 152}, Case{onset + 10'000'000, 152}}) {
    const std::vector<Tile> fallen = sudden_death_tiles_fallen_by(c.tms, match_start, timing);
    EXPECT_EQ(fallen.size(), c.fallen) << c.tms - onset;
    if (c.fallen >= 17) {
      EXPECT_EQ(fallen[16], (Tile{16, 0}));
    }
  }
  EXPECT_TRUE(sudden_death_tiles_fallen_by(onset + 5000, 0, timing).empty());  // the start is not known
}

TEST(SuddenDeath, AQuietStepQueuesNothing) {
  SuddenDeathState state;
  BlockGrid grid{};
  EXPECT_FALSE(sudden_death_run(state, grid, onset + 1, match_start, timing, true).sudden_death_transfer_data.empty());
  EXPECT_TRUE(sudden_death_run(state, grid, onset + 51, match_start, timing, true).sudden_death_transfer_data.empty());
  sudden_death_end(state);
  EXPECT_EQ(sudden_death_run(state, grid, onset + 101, match_start, timing, true).sudden_death_transfer_data.find(
                "&sudden_death_running=0"),
            0u);
}

TEST(SuddenDeath, AFallingBlockHitsFromItsNinthPictureAndAShieldOnlyDelaysIt) {
  FallingBlock block{.tile = {0, 0}};
  OwnHitTarget own{.plid = 1, .tile = {0, 0}, .playing = true, .shield = true, .match_running = true};
  std::vector<HitResult> results;
  for (int step = 0; step < 20; ++step) {
    const FallingBlockStep hit = sudden_death_hit_check(block, GameState::running);
    results.push_back(hit.hit_test ? check_if_i_got_hit(own, block.tile) : HitResult::none);
    if (hit.last) break;
  }
  ASSERT_EQ(results.size(), static_cast<size_t>(sudden_death_block_pictures - 1));
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(results[i], HitResult::none) << i;
  EXPECT_EQ(results[8], HitResult::shield_used);
  EXPECT_EQ(results[9], HitResult::killed);

  FallingBlock after_match{.tile = {0, 0}};
  EXPECT_TRUE(sudden_death_hit_check(after_match, GameState::match_over).last);
}

}  // namespace
}  // namespace boomgrid::rules
