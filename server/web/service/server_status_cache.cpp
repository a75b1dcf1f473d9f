/*
 * Hands out one stored probe result until it is max_age_ms old, then lets a single caller fetch
 * the next. Callers wait only while there is no earlier result to return.
 */
#include "server/web/service/server_status_cache.h"

namespace boomgrid::web {

ServerStatusCache::ServerStatusCache(Probe probe, std::int64_t max_age_ms, Clock clock)
    : probe_(std::move(probe)), max_age_ms_(max_age_ms), clock_(std::move(clock)) {}

RoomCounts ServerStatusCache::current() {
  std::unique_lock lock(mutex_);
  if (counts_ && (clock_() - fetched_ms_ < max_age_ms_ || refreshing_)) return *counts_;
  if (refreshing_) {
    refreshed_.wait(lock, [&] { return !refreshing_; });
    return counts_.value_or(RoomCounts{});
  }
  refreshing_ = true;
  // Unlocked so that callers holding an older result aren't blocked; refreshing_ keeps a second
  // probe from starting.
  lock.unlock();
  RoomCounts fresh;
  try {
    fresh = probe_();
  } catch (...) {
    // A failed probe counts as no server answering; the next request tries again.
  }
  lock.lock();
  counts_ = fresh;
  fetched_ms_ = clock_();
  refreshing_ = false;
  refreshed_.notify_all();
  return fresh;
}

}  // namespace boomgrid::web
