/*
 * Collects a child program's output on a background thread that appends each chunk to a shared log
 * and wakes the waiting callers. One mutex guards the log and the closed flag.
 */
#include "tests/integration/child_log/child_log.h"

#include <unistd.h>

#include <cstdlib>

namespace boomgrid::process_testing {

ChildLog::~ChildLog() {
  if (reader_.joinable()) reader_.join();
}

void ChildLog::start(int fd) {
  reader_ = std::thread([this, fd] { read(fd); });
}

bool ChildLog::wait_for(std::string_view text, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return log_.find(text) != std::string::npos; });
}

std::optional<long> ChildLog::wait_for_number_after(std::string_view marker, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // A closed log ends the wait early, and the search below decides the result whichever way the
  // wait ended.
  changed_.wait_for(lock, limit, [&] { return closed_ || log_.find(marker) != std::string::npos; });
  const size_t at = log_.find(marker);
  if (at == std::string::npos) return std::nullopt;
  return std::strtol(log_.c_str() + at + marker.size(), nullptr, 10);
}

bool ChildLog::wait_for_end(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return closed_; });
}

std::string ChildLog::text() {
  std::lock_guard lock(mutex_);
  return log_;
}

void ChildLog::read(int fd) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // Locked only after the blocking read returns, otherwise a silent child would keep callers
    // from the log.
    std::lock_guard lock(mutex_);
    // A read error counts as the end, just like zero bytes.
    if (n <= 0) {
      closed_ = true;
      changed_.notify_all();
      break;
    }
    log_.append(chunk, static_cast<size_t>(n));
    changed_.notify_all();
  }
  close(fd);
}

}  // namespace boomgrid::process_testing
