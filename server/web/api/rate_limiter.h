#pragma once
// Counts attempts per key (a user name, an address) in fixed windows and says
// when a key has used up its allowance. Memory is bounded: when the table is
// full, windows that have ended are dropped first, then the oldest ones.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/web/service/clock.h"

namespace boomgrid::web {

class RateLimiter {
 public:
  // limit 0: never refuses.
  RateLimiter(int limit, std::int64_t window_ms, Clock clock, std::size_t max_keys = 100'000);

  // Counts one attempt; false when the key is over its limit in this window.
  [[nodiscard]] bool try_acquire(const std::string& key);

 private:
  struct Window {
    std::int64_t start_ms = 0;
    int count = 0;
  };
  void make_room(std::int64_t now);

  int limit_;
  std::int64_t window_ms_;
  Clock clock_;
  std::size_t max_keys_;
  std::int64_t last_sweep_ms_ = std::numeric_limits<std::int64_t>::min() / 2;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace boomgrid::web
