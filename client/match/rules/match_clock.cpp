/*
 * Keeps match time from local clock readings and formats it for display. Both clocks store the
 * previous reading in a struct the caller keeps between frames, so each needs its own.
 */
#include "match_clock.h"

#include <cmath>

namespace boomgrid::rules {

int64_t advance_shared_clock(SharedClockAdvance& advance, int64_t tms, int64_t now_local_ms) {
  if (tms != 0 && advance.previous_local_ms) tms += now_local_ms - *advance.previous_local_ms;
  // Stored even while tms is 0, so the wait before the first server value is not added to it
  // later.
  advance.previous_local_ms = now_local_ms;
  return tms;
}

std::string zero_pad(int64_t number, int width) {
  std::string text = std::to_string(number);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string convertToMMSS(double seconds) {
  const bool negative = seconds < 0;
  // The sign is removed first because floor rounds down: -75.3 / 60 would otherwise give -2
  // minutes.
  if (negative) seconds = -seconds;
  const auto minutes = static_cast<int64_t>(std::floor(seconds / 60));
  const auto rest = static_cast<int64_t>(std::fmod(seconds, 60));
  std::string text = negative ? "-" : "";
  text += zero_pad(minutes, 2);
  text += ':';
  text += zero_pad(rest, 2);
  return text;
}

std::string match_timer_text(int64_t sudden_death_time_elapsed_ms) {
  return convertToMMSS(-(static_cast<double>(sudden_death_time_elapsed_ms) / 1000));
}

int steps_due(FixedStepClock& clock, int64_t now_local_ms, int64_t step_ms, int max_steps) {
  if (!clock.previous_local_ms || now_local_ms < *clock.previous_local_ms) {
    const bool first_frame = !clock.previous_local_ms;
    clock.previous_local_ms = now_local_ms;
    clock.residual_ms = 0;
    return first_frame ? 1 : 0;
  }
  clock.residual_ms += now_local_ms - *clock.previous_local_ms;
  clock.previous_local_ms = now_local_ms;
  int64_t steps = clock.residual_ms / step_ms;
  // The remainder is taken before the cap, so surplus steps are lost: 260 ms in 50 ms steps is 5
  // steps, 4 run and 10 ms carry over.
  clock.residual_ms %= step_ms;
  if (steps > max_steps) steps = max_steps;
  return static_cast<int>(steps);
}

}  // namespace boomgrid::rules
