#pragma once
// Sudden death: after the onset, the creator drops blocks one by one along a
// clockwise spiral from the top-left corner inwards until one tile is left
// (152 blocks). Its state travels with the creator's messages, so that a new
// creator continues where the old one stopped; the blocks travel in the map.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/match_state.h"

namespace boomgrid::rules {

inline constexpr int sudden_death_block_limit = map_size_x * map_size_y;  // 153: the spiral ends one before
// Pictures of the falling block's animation; it hits from the 9th picture to
// the second-to-last.
inline constexpr int sudden_death_block_pictures = 14;
inline constexpr int sudden_death_first_hit_picture = 9;

struct SuddenDeathState {
  int sudden_death_running = 1;
  int64_t sudden_death_next_trigger_ms = 0;  // match time after the onset of the next block
  int sudden_death_current_location_x = 0;
  int sudden_death_current_location_y = 0;
  int sudden_death_direction_index = 0;     // 0 right, 1 down, 2 left, 3 up
  int sudden_death_block_count = 0;
  bool sudden_death_data_tainted = true;    // changed since last queued
  [[nodiscard]] bool operator==(const SuddenDeathState&) const = default;
};

struct SuddenDeathTiming {
  int64_t sudden_death_onset_ms = 0;
  int64_t sudden_death_block_interval_ms = 0;
};

void sudden_death_reset(SuddenDeathState& state);
void sudden_death_end(SuddenDeathState& state);

struct SuddenDeathStep {
  int64_t sudden_death_time_elapsed_ms = 0;  // for the match timer, on every client
  std::optional<Tile> fallen;  // a block fell here: the grid cell is 3; redraw the map
  // The six state variables in their order, when the state changed since last
  // queued (sudden_death_transfer_data); empty otherwise.
  std::string sudden_death_transfer_data;
};

// `sudden_death_run`, every step on every client; only the creator drops
// blocks, at most one per step, once the match time passes the next trigger.
// A client that does not know the match start (match_start_timer 0) drops
// nothing: it would take the whole clock for the match time.
[[nodiscard]] SuddenDeathStep sudden_death_run(SuddenDeathState& state, BlockGrid& grid, int64_t tms,
                                               int64_t match_start_timer, const SuddenDeathTiming& timing,
                                               bool is_creator);

// `sudden_death_advance_location`: the next cell along the spiral, turning
// clockwise at the edge or at a fallen block; ends sudden death at 152.
void sudden_death_advance_location(SuddenDeathState& state, const BlockGrid& grid, int64_t block_interval_ms);

// The tiles the spiral has covered by `tms` of the shared clock, in the
// order they fell: the N-th block (from 0) falls once the match time passes
// onset + N × interval, and the path is fixed, since it turns only at the
// edge and at blocks fallen before. The creator drops each block in its
// first step past that time and the others learn of it a message later, so
// this is what every client can agree the arena held at that moment. None
// while the match start is unknown (0).
[[nodiscard]] std::vector<Tile> sudden_death_tiles_fallen_by(int64_t tms, int64_t match_start_timer,
                                                             const SuddenDeathTiming& timing);

// The six variables as the wire carries them.
[[nodiscard]] std::string sudden_death_transfer_text(const SuddenDeathState& state);

// A received sudden-death variable replaces the state's value; false for
// another name or a value outside the variable table's range.
bool apply_sudden_death_variable(SuddenDeathState& state, std::string_view name, std::string_view value);

// One falling block's own per-step hit step (`sudden_death_hit_check`).
struct FallingBlock {
  Tile tile;
  int picture = 0;  // of the fall animation; 0 before its first step
};

struct FallingBlockStep {
  bool hit_test = false;  // run the own hit test on the block's tile with the killer -1
  bool last = false;      // the block's hit step ends after this one
};

// Advances the animation a picture, then decides: the step is the last once
// the match is not running or the second-to-last picture is reached; the hit
// test runs past the 8th picture.
[[nodiscard]] FallingBlockStep sudden_death_hit_check(FallingBlock& block, GameState game_state);

}  // namespace boomgrid::rules
