#pragma once
// The shared clock between its updates from the room server, the match timer
// text, and the fixed 50 ms steps of the match on the local clock.
#include <cstdint>
#include <optional>
#include <string>

namespace boomgrid::rules {

// `calculate_timer`'s clock part. The shared clock `tms` (0 until the room
// server sent it) runs on with the local clock between the server's updates.
struct SharedClockAdvance {
  std::optional<int64_t> previous_local_ms;  // local ms of the previous advance
};
// Adds the local time passed since the previous advance to a known (non-zero)
// `tms`, and remembers `now_local_ms`.
[[nodiscard]] int64_t advance_shared_clock(SharedClockAdvance& advance, int64_t tms, int64_t now_local_ms);

// `zero_pad`: `number` with leading "0" up to `width` digits; longer stays.
[[nodiscard]] std::string zero_pad(int64_t number, int width);
// `convertToMMSS`: "MM:SS" of a number of seconds, "-" in front for a
// negative one; minutes and seconds cut to whole numbers (75.3 is 01:15,
// -75.3 is -01:15).
[[nodiscard]] std::string convertToMMSS(double seconds);

// The match timer `txt_match_timer`: counts down to the sudden-death onset
// (00:00), then up with a leading "-". `sudden_death_time_elapsed_ms` is
// tms - match_start_timer - sudden_death_onset_ms.
[[nodiscard]] std::string match_timer_text(int64_t sudden_death_time_elapsed_ms);

// The fixed-step driver: the match advances in steps of `step_ms` of the
// local clock; a frame that comes late runs the steps it missed, so a slow
// machine walks as fast as a quick one. At most `max_steps_per_frame` run in
// one frame: a longer stall (a debugger, a suspended laptop) drops the rest
// instead of replaying seconds of match in one frame.
inline constexpr int64_t match_step_ms = 50;
inline constexpr int max_steps_per_frame = 4;

struct FixedStepClock {
  std::optional<int64_t> previous_local_ms;
  int64_t residual_ms = 0;  // local time not yet spent in steps, below step_ms after each frame
};

// Steps to run in a frame at `now_local_ms`. The first frame runs one step;
// a clock that went backwards runs none and starts over from now.
[[nodiscard]] int steps_due(FixedStepClock& clock, int64_t now_local_ms, int64_t step_ms = match_step_ms,
                            int max_steps = max_steps_per_frame);

}  // namespace boomgrid::rules
