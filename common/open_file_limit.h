#pragma once
// Both servers hold one descriptor per connection (and the room server one per
// recorded room), so the open-file limit caps how many players they can take.
// Debian starts programs with a soft limit of 1024 and a much higher hard one:
// at start each server lifts its soft limit to the hard one, and says once in
// its log when even that is short of what its settings ask for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid {

// RLIMIT_NOFILE as plain numbers; `unlimited` stands for RLIM_INFINITY.
struct OpenFileLimit {
  static constexpr std::uint64_t unlimited = UINT64_MAX;
  std::uint64_t soft = 0;
  std::uint64_t hard = 0;
};

// Descriptors a server needs beside its connections and recordings: the
// listeners, the epoll and signal descriptors, the log file, standard streams,
// database files and the odd short-lived file.
inline constexpr std::uint64_t open_file_margin = 32;

// The soft limit to ask for: the hard limit, or, when the hard limit is
// unlimited (where the kernel refuses RLIM_INFINITY), enough for `needed`.
// Never lower than the soft limit already in force.
[[nodiscard]] std::uint64_t raised_soft_limit(OpenFileLimit current, std::uint64_t needed);

// The warning line when `soft` cannot hold `needed` descriptors; `settings`
// names the settings the need comes from. nullopt when it can.
[[nodiscard]] std::optional<std::string> open_file_shortfall(std::uint64_t soft, std::uint64_t needed,
                                                             std::string_view settings);

// Lifts this process's soft limit as raised_soft_limit says and returns the
// warning, if any, for the limit then in force.
[[nodiscard]] std::optional<std::string> raise_open_file_limit(std::uint64_t needed, std::string_view settings);

}  // namespace boomgrid
