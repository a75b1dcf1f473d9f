// Sudden death on this client: every client computes the match time past the
// onset (the timer shows it); the creator drops the blocks along the spiral
// and sends its state, which the others keep so that a new creator goes on
// where the old one stopped. The blocks reach the others in the map.
#include "client/match/match.h"
#include "client/match/rules/sudden_death.h"
#include "client/match/wire_values.h"

namespace boomgrid {
namespace {

int64_t whole(double value) { return value == value ? static_cast<int64_t>(value) : 0; }

constexpr std::string_view sudden_death_variables[] = {
    "sudden_death_running",           "sudden_death_next_trigger_ms", "sudden_death_current_location_x",
    "sudden_death_current_location_y", "sudden_death_direction_index", "sudden_death_block_count"};

}  // namespace

void Match::sudden_death_reset() {
  rules::sudden_death_reset(fields.combat.sudden_death);
  fields.combat.falling_block_array.clear();
}

void Match::sudden_death_end() { rules::sudden_death_end(fields.combat.sudden_death); }

// The creator's state replaces this client's at once; the entries are
// emptied once taken.
void Match::take_received_sudden_death_state() {
  SharedTable& table = host_.table();
  for (std::string_view name : sudden_death_variables) {
    const auto entry = table.find(name);
    if (entry == table.end() || entry->second.empty()) continue;
    if (!rules::apply_sudden_death_variable(fields.combat.sudden_death, name, entry->second))
      host_.trace("A sudden death value out of range was refused: " + std::string(name));
    entry->second.clear();
  }
}

rules::SuddenDeathTiming Match::sudden_death_timing() const {
  const MatchTuning tuning = host_.tuning();
  rules::SuddenDeathTiming timing;
  timing.sudden_death_onset_ms = whole(tuning.sudden_death_onset_ms);
  timing.sudden_death_block_interval_ms = whole(tuning.sudden_death_block_interval_ms);
  return timing;
}

void Match::sudden_death_run() {
  take_received_sudden_death_state();
  const rules::SuddenDeathTiming timing = sudden_death_timing();
  const bool creator = is_creator();
  rules::SuddenDeathState& state = fields.combat.sudden_death;
  // Only the creator's changes go out; the others' copy must not count as changed.
  if (!creator) state.sudden_death_data_tainted = false;
  const rules::SuddenDeathStep step =
      rules::sudden_death_run(state, fields.block_array, whole(table_number(host_.table(), "tms")),
                              fields.state.match_start_timer, timing, creator);
  fields.combat.sudden_death_time_elapsed_ms = step.sudden_death_time_elapsed_ms;
  if (step.fallen) draw_block_array();
  if (!step.sudden_death_transfer_data.empty()) fields.queue.sudden_death_transfer_data = step.sudden_death_transfer_data;
}

}  // namespace boomgrid
