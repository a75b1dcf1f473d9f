#pragma once
// The summed room-server counts, asked again at most every few seconds. While
// one request refreshes them, the others get the previous counts at once.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "server/web/service/clock.h"
#include "server/web/service/room_status_probe.h"

namespace boomgrid::web {

class ServerStatusCache {
 public:
  using Probe = std::function<RoomCounts()>;
  ServerStatusCache(Probe probe, std::int64_t max_age_ms, Clock clock);

  [[nodiscard]] RoomCounts current();

 private:
  Probe probe_;
  std::int64_t max_age_ms_;
  Clock clock_;
  std::mutex mutex_;
  std::condition_variable refreshed_;
  std::optional<RoomCounts> counts_;
  std::int64_t fetched_ms_ = 0;
  bool refreshing_ = false;
};

}  // namespace boomgrid::web
