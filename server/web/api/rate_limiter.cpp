#include "server/web/api/rate_limiter.h"

#include <algorithm>
#include <limits>

namespace boomgrid::web {

RateLimiter::RateLimiter(int limit, std::int64_t window_ms, Clock clock, std::size_t max_keys)
    : limit_(limit), window_ms_(window_ms), clock_(std::move(clock)), max_keys_(max_keys) {}

bool RateLimiter::try_acquire(const std::string& key) {
  if (limit_ <= 0) return true;
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  auto it = windows_.find(key);
  if (it == windows_.end()) {
    if (windows_.size() >= max_keys_) make_room(now);
    windows_.emplace(key, Window{now, 1});
    return true;
  }
  Window& w = it->second;
  if (now - w.start_ms >= window_ms_) w = Window{now, 0};
  if (w.count >= limit_) return false;
  ++w.count;
  return true;
}

void RateLimiter::make_room(std::int64_t now) {
  // A sweep costs the whole table, so a flood of new keys gets at most one per
  // tenth of a window; in between, an arbitrary entry makes way.
  if (now - last_sweep_ms_ >= window_ms_ / 10) {
    last_sweep_ms_ = now;
    std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start_ms >= window_ms_; });
  }
  if (windows_.size() >= max_keys_) windows_.erase(windows_.begin());
}

}  // namespace boomgrid::web
