/*
 * Tracks used numbers in a 64-bit mask. accept_number returns a new window, which the caller must
 * keep for the number to count as used.
 */
#include "server/web/api/replay_window.h"

namespace boomgrid::web {

// All bits set: first_used and the 63 numbers below it are refused.
ReplayWindow new_replay_window(std::int64_t first_used) { return {first_used, ~std::uint64_t{0}}; }

std::optional<ReplayWindow> accept_number(const ReplayWindow& window, std::int64_t number) {
  if (number > window.highest) {
    const std::int64_t shift = number - window.highest;
    // Shifting a 64-bit value by 64 or more is undefined, so such a jump clears the history
    // instead.
    const std::uint64_t moved = shift >= replay_window_size ? 0 : window.seen << shift;
    return ReplayWindow{number, moved | 1u};
  }
  const std::int64_t age = window.highest - number;
  if (age >= replay_window_size) return std::nullopt;
  // With highest 10, number 7 has age 3 and tests bit 3.
  const std::uint64_t bit = std::uint64_t{1} << age;
  if (window.seen & bit) return std::nullopt;
  return ReplayWindow{window.highest, window.seen | bit};
}

}  // namespace boomgrid::web
