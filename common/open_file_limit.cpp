/*
 * Raises the process's soft limit on open descriptors and reports when it still falls short. The
 * limit is read, a target worked out and set if it differs, and the need is then compared with the
 * limit in force. Failures come back as text, not as errors.
 */
#include "common/open_file_limit.h"

#include <sys/resource.h>

#include <algorithm>

namespace boomgrid {
namespace {

std::uint64_t from_rlim(rlim_t value) {
  return value == RLIM_INFINITY ? OpenFileLimit::unlimited : static_cast<std::uint64_t>(value);
}

rlim_t to_rlim(std::uint64_t value) {
  return value == OpenFileLimit::unlimited ? RLIM_INFINITY : static_cast<rlim_t>(value);
}

std::optional<OpenFileLimit> current_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  return OpenFileLimit{from_rlim(limit.rlim_cur), from_rlim(limit.rlim_max)};
}

}  // namespace

std::uint64_t raised_soft_limit(OpenFileLimit current, std::uint64_t needed) {
  // With `needed` at 10000, a hard limit of 4096 gives 4096 and an unlimited one gives 10000.
  const std::uint64_t target = current.hard == OpenFileLimit::unlimited ? needed : current.hard;
  return std::max(current.soft, target);
}

std::optional<std::string> open_file_shortfall(std::uint64_t soft, std::uint64_t needed, std::string_view settings) {
  if (soft >= needed) return std::nullopt;
  return "open-file limit " + std::to_string(soft) + " is below the " + std::to_string(needed) +
         " descriptors that " + std::string(settings) +
         " may need; connections past it will fail (raise the hard limit: ulimit -Hn, LimitNOFILE)";
}

std::optional<std::string> raise_open_file_limit(std::uint64_t needed, std::string_view settings) {
  std::optional<OpenFileLimit> limit = current_limit();
  if (!limit) return "cannot read the open-file limit; " + std::string(settings) + " may need " +
                     std::to_string(needed) + " descriptors";
  const std::uint64_t wanted = raised_soft_limit(*limit, needed);
  if (wanted != limit->soft) {
    // The hard limit is passed back unchanged, since an unprivileged process could not raise it
    // again.
    const rlimit raised{to_rlim(wanted), to_rlim(limit->hard)};
    // If the call is refused, `soft` keeps its old value and the warning reports that.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit->soft = wanted;
  }
  return open_file_shortfall(limit->soft, needed, settings);
}

}  // namespace boomgrid
