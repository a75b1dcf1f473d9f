#pragma once
// Wall-clock time in milliseconds since the Unix epoch. Everything that ages
// (login grants, sessions, rate limits, the daily list, the status cache) reads
// time through a Clock, so tests step a manual clock instead of sleeping.
#include <chrono>
#include <cstdint>
#include <functional>

namespace boomgrid::web {

using Clock = std::function<std::int64_t()>;

[[nodiscard]] inline std::int64_t system_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

[[nodiscard]] inline Clock system_clock() { return &system_now_ms; }

inline constexpr std::int64_t ms_per_day = 86'400'000;

// The UTC day number (days since 1970-01-01) of a time; the daily list is per UTC day.
[[nodiscard]] constexpr std::int64_t utc_day(std::int64_t ms) {
  return ms >= 0 ? ms / ms_per_day : -((-ms + ms_per_day - 1) / ms_per_day);
}

}  // namespace boomgrid::web
