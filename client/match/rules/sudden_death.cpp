/*
 * Drops the sudden-death blocks along the spiral and keeps the state that describes how far it has
 * come. On the creator, a run step marks the current cell, moves the location on and turns the
 * changed state into message text; received variables are written into the same state one by one.
 * The tainted flag links the two halves: whatever changes the walk sets it, and the run step
 * clears it once the text is made. A separate replay computes the fallen tiles from the clock
 * alone, using the same advance function so that both follow one path.
 */
#include "sudden_death.h"

#include <algorithm>
#include <charconv>

#include "client/match/rules/match_variables.h"

namespace boomgrid::rules {
namespace {

// Indexed by sudden_death_direction_index. Since y grows downwards, stepping to the next entry is
// a clockwise turn.
constexpr Tile spiral_directions[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

void sudden_death_block_fall(SuddenDeathState& state, BlockGrid& grid) {
  cell(grid, {state.sudden_death_current_location_x, state.sudden_death_current_location_y}) = sudden_death_block_id;
  ++state.sudden_death_block_count;
  state.sudden_death_data_tainted = true;
}

}  // namespace

// The fresh state is tainted, so the creator's next transfer also tells the others about the
// reset.
void sudden_death_reset(SuddenDeathState& state) { state = SuddenDeathState{}; }

void sudden_death_end(SuddenDeathState& state) {
  state.sudden_death_running = 0;
  state.sudden_death_data_tainted = true;
}

void sudden_death_advance_location(SuddenDeathState& state, const BlockGrid& grid, int64_t block_interval_ms) {
  // The count already includes the block that has just fallen. With a limit of 153, the 152nd
  // block ends the walk here, and the location stays on that block.
  if (state.sudden_death_block_count >= sudden_death_block_limit - 1) {
    sudden_death_end(state);
    return;
  }
  // Adds to the old trigger instead of the current time, so a late step does not shift the
  // schedule: with an interval of 500 the triggers are 0, 500, 1000 and so on.
  state.sudden_death_next_trigger_ms += block_interval_ms;
  // A blocked direction costs one attempt and turns the walk. At the right edge, index 0 leads out
  // of the grid, the index becomes 1, and the next attempt goes down. The new direction is kept
  // for later calls.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const Tile step = spiral_directions[state.sudden_death_direction_index];
    const Tile candidate{state.sudden_death_current_location_x + step.x, state.sudden_death_current_location_y + step.y};
    if (!in_grid(candidate) || cell(grid, candidate) == sudden_death_block_id) {
      state.sudden_death_direction_index = (state.sudden_death_direction_index + 1) % 4;
      state.sudden_death_data_tainted = true;
      continue;
    }
    state.sudden_death_current_location_x = candidate.x;
    state.sudden_death_current_location_y = candidate.y;
    state.sudden_death_data_tainted = true;
    return;
  }
}

std::vector<Tile> sudden_death_tiles_fallen_by(int64_t tms, int64_t match_start_timer,
                                              const SuddenDeathTiming& timing) {
  std::vector<Tile> fallen;
  const int64_t elapsed = (tms - match_start_timer) - timing.sudden_death_onset_ms;
  if (match_start_timer == 0 || elapsed <= 0) return fallen;
  const int64_t interval = timing.sudden_death_block_interval_ms;
  // Blocks 0 .. n-1 have N × interval < elapsed; without an interval all of them.
  constexpr int64_t whole_spiral = sudden_death_block_limit - 1;
  // Rounds up so that a block due exactly now is left out, like the strict comparison in
  // sudden_death_run. With an interval of 500, elapsed 1000 gives 1499 / 500 = 2 blocks (due at 0
  // and 500), and elapsed 1001 gives 3.
  const int64_t due = interval > 0 ? std::min(whole_spiral, (elapsed + interval - 1) / interval) : whole_spiral;
  // The creator's own walk, on a grid that holds nothing but the fallen blocks.
  SuddenDeathState walk;
  BlockGrid scratch{};
  for (int64_t n = 0; n < due && walk.sudden_death_running == 1; ++n) {
    const Tile tile{walk.sudden_death_current_location_x, walk.sudden_death_current_location_y};
    fallen.push_back(tile);
    // The tile must be marked before the advance, which turns only at the edge or at marked cells;
    // otherwise the walk would run over its own path.
    cell(scratch, tile) = sudden_death_block_id;
    ++walk.sudden_death_block_count;
    sudden_death_advance_location(walk, scratch, interval);
  }
  return fallen;
}

std::string sudden_death_transfer_text(const SuddenDeathState& state) {
  std::string text = wire_pair("sudden_death_running", std::to_string(state.sudden_death_running));
  text += wire_pair("sudden_death_next_trigger_ms", std::to_string(state.sudden_death_next_trigger_ms));
  text += wire_pair("sudden_death_current_location_x", std::to_string(state.sudden_death_current_location_x));
  text += wire_pair("sudden_death_current_location_y", std::to_string(state.sudden_death_current_location_y));
  text += wire_pair("sudden_death_direction_index", std::to_string(state.sudden_death_direction_index));
  text += wire_pair("sudden_death_block_count", std::to_string(state.sudden_death_block_count));
  return text;
}

SuddenDeathStep sudden_death_run(SuddenDeathState& state, BlockGrid& grid, int64_t tms, int64_t match_start_timer,
                                 const SuddenDeathTiming& timing, bool is_creator) {
  SuddenDeathStep step;
  step.sudden_death_time_elapsed_ms = (tms - match_start_timer) - timing.sudden_death_onset_ms;
  // The elapsed time is already set, so the other clients get it too. Before the onset the tainted
  // flag stays set, and the state goes out with the first step that gets past this line.
  if (!is_creator || match_start_timer == 0 || step.sudden_death_time_elapsed_ms < 0) return step;
  // One block per step at most: after a long pause the creator catches up over several steps,
  // because each fall moves the trigger by only one interval.
  if (step.sudden_death_time_elapsed_ms > state.sudden_death_next_trigger_ms && state.sudden_death_running == 1) {
    // Taken before the advance, which moves the location to the next tile.
    step.fallen = Tile{state.sudden_death_current_location_x, state.sudden_death_current_location_y};
    sudden_death_block_fall(state, grid);
    sudden_death_advance_location(state, grid, timing.sudden_death_block_interval_ms);
  }
  if (state.sudden_death_data_tainted) {
    step.sudden_death_transfer_data = sudden_death_transfer_text(state);
    state.sudden_death_data_tainted = false;
  }
  return step;
}

bool apply_sudden_death_variable(SuddenDeathState& state, std::string_view name, std::string_view value) {
  const std::optional<VariableName> found = find_match_variable(name);
  if (!found || !name.starts_with("sudden_death_") || !match_value_ok(*found->variable, value)) return false;
  int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // A value with trailing text is refused before anything is written, so the state keeps its old
  // value.
  if (error != std::errc{} || end != value.data() + value.size()) return false;
  if (name == "sudden_death_running") state.sudden_death_running = static_cast<int>(number);
  else if (name == "sudden_death_next_trigger_ms") state.sudden_death_next_trigger_ms = number;
  else if (name == "sudden_death_current_location_x") state.sudden_death_current_location_x = static_cast<int>(number);
  else if (name == "sudden_death_current_location_y") state.sudden_death_current_location_y = static_cast<int>(number);
  else if (name == "sudden_death_direction_index") state.sudden_death_direction_index = static_cast<int>(number);
  else if (name == "sudden_death_block_count") state.sudden_death_block_count = static_cast<int>(number);
  else return false;
  return true;
}

FallingBlockStep sudden_death_hit_check(FallingBlock& block, GameState game_state) {
  // The picture is advanced before the tests: the ninth call reaches picture 9 and is the first to
  // hit, and the thirteenth reaches 13, which still hits and is the last.
  ++block.picture;
  return {.hit_test = block.picture >= sudden_death_first_hit_picture,
          .last = game_state != GameState::running || block.picture >= sudden_death_block_pictures - 1};
}

}  // namespace boomgrid::rules
