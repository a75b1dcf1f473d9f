// CPU of one 50 ms match step for 4 players on a full map, beside a bare loop
// over the same memory (bare_grid_touch.cpp). Two loads: everyone walking
// with 8 bombs ticking, and the same with all 8 bombs exploding in the step
// (flames, chain reactions, light blocks, bonus packs, the redraw decision).
// Each iteration restores the arena first, in both the step and the floor.
//
//   build/bin/match_step_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bare_grid_touch.h"
#include "client/match/rules/arena_step.h"
#include "client/match/rules/map_generation.h"

namespace {

using namespace boomgrid::rules;

// Bomb tiles on free cells around the arena (even rows or columns), two
// per quarter, so that their crosses reach light blocks and each other.
constexpr Tile bomb_tiles[8] = {{2, 2}, {4, 0}, {12, 2}, {14, 4}, {2, 6}, {6, 8}, {10, 6}, {14, 8}};

struct Scenario {
  Arena arena;
  std::vector<ArenaPlayer> players;
  OwnPlayerState own;
};

Scenario full_map(bool bombs_due) {
  Scenario s;
  std::mt19937_64 engine(2024);
  const RandomFraction random = [&engine] { return std::uniform_real_distribution<double>(0, 1)(engine); };
  const std::vector<int> drops{0, 0, 1, 2, 3, 4, 5, 6};
  s.arena.grid = generate_map(random, 1, drops);  // every free cell holds a light block
  for (Tile t : bomb_tiles) cell(s.arena.grid, t) = empty_block;
  s.arena.shown = s.arena.grid;
  for (int id = 1; id <= 4; ++id) {
    ArenaPlayer player{id, standing_at(start_position(id)), 6, true};
    // The others walk towards a neighbour, by way of a waypoint.
    player.motion.target = centre_of({start_tile(id).x == 0 ? 1 : 15, start_tile(id).y});
    player.motion.waypoint = start_position(id);
    s.players.push_back(player);
  }
  for (int b = 0; b < 8; ++b) {
    s.arena.bombs.bombs.push_back(Bomb{.player_id = b % 4 + 1, .tile = bomb_tiles[b], .exp_size = 2,
                                       .exp_tms = bombs_due ? 1000 : 900000, .trap_id = "", .bomb_type = bomb_type_bomb});
  }
  return s;
}

void run_match_step(benchmark::State& state, bool bombs_due) {
  const Scenario start = full_map(bombs_due);
  Scenario s = start;
  const ArenaStepInputs inputs{.tms = 1001, .plid = 1, .own_held = {.right = true}, .draw = {}};
  int64_t explosions = 0;
  for (auto _ : state) {
    s = start;
    const ArenaStepReport report = step_arena(s.arena, s.players, s.own, inputs);
    explosions += static_cast<int64_t>(report.bombs.explosions.size());
    benchmark::DoNotOptimize(report);
  }
  state.counters["explosions_per_step"] = static_cast<double>(explosions) / static_cast<double>(state.iterations());
}

void BM_MatchStepWalking(benchmark::State& state) { run_match_step(state, false); }
void BM_MatchStepEightExplosions(benchmark::State& state) { run_match_step(state, true); }

void BM_BareGridTouch(benchmark::State& state) {
  const Scenario scenario = full_map(true);
  boomgrid::bench::BareArena start;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) start.grid[y][x] = start.shown[y][x] = scenario.arena.grid[y][x];
  for (int i = 0; i < 4; ++i) {
    start.positions[2 * i] = scenario.players[i].motion.position.x;
    start.positions[2 * i + 1] = scenario.players[i].motion.position.y;
    start.targets[2 * i] = scenario.players[i].motion.target.x;
    start.targets[2 * i + 1] = scenario.players[i].motion.target.y;
  }
  for (int b = 0; b < 8; ++b) {
    start.bombs[2 * b] = bomb_tiles[b].x;
    start.bombs[2 * b + 1] = bomb_tiles[b].y;
  }
  boomgrid::bench::BareArena arena;
  for (auto _ : state) benchmark::DoNotOptimize(boomgrid::bench::bare_grid_touch(arena, start));
}

BENCHMARK(BM_BareGridTouch);
BENCHMARK(BM_MatchStepWalking);
BENCHMARK(BM_MatchStepEightExplosions);

}  // namespace

BENCHMARK_MAIN();
