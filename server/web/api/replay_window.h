#pragma once
// Which session_queue numbers a session has already used. The client numbers
// its requests in sending order, but parallel requests can arrive in any order,
// so every number above the highest seen is fresh, and each of the 64 numbers
// at or below it is fresh exactly once. Anything older counts as a replay.
#include <cstdint>
#include <optional>

namespace boomgrid::web {

struct ReplayWindow {
  std::int64_t highest = 0;  // the highest number accepted so far
  std::uint64_t seen = 0;    // bit k: highest - k was accepted (bit 0 is highest itself)
  [[nodiscard]] bool operator==(const ReplayWindow&) const = default;
};

inline constexpr std::int64_t replay_window_size = 64;

// A fresh session: numbers up to and including `first_used` count as used.
[[nodiscard]] ReplayWindow new_replay_window(std::int64_t first_used);

// The window after accepting `number`, or nullopt when it is a replay.
[[nodiscard]] std::optional<ReplayWindow> accept_number(const ReplayWindow& window, std::int64_t number);

}  // namespace boomgrid::web
