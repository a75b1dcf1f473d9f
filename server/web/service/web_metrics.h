#pragma once
// The web service's counters for /metrics: requests by route and result with
// a latency histogram, log-in refusals, sessions opened, and the database's
// errors and reconnections. Thread-safe; one instance per service, kept
// across reloads.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "server/web/http/http_message.h"

namespace boomgrid::web {


struct DatabaseHealth;

class WebMetrics {
 public:
  // route: an API function's name or a fixed path name; bounded by the caller.
  void record_request(std::string_view route, RequestOutcome result, double seconds);
  void count_login_refused() { login_refusals_.fetch_add(1, std::memory_order_relaxed); }
  void count_session_opened() { sessions_opened_.fetch_add(1, std::memory_order_relaxed); }

  // The whole exposition, with the database's counters and the draining state.
  [[nodiscard]] std::string exposition(const DatabaseHealth& db, bool draining) const;

 private:
  static constexpr std::array<double, 10> bounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1, 5};
  struct Latency {
    std::array<std::uint64_t, bounds.size()> buckets{};  // not cumulative
    std::uint64_t count = 0;
    double sum = 0;
  };

  static constexpr size_t outcome_count = 4;
  struct Route {
    std::array<std::uint64_t, outcome_count> by_outcome{};  // indexed by RequestOutcome
    Latency latency;
  };

  mutable std::mutex mutex_;
  // Looked up by the route's text as it comes, without making a string of it.
  std::map<std::string, Route, std::less<>> routes_;
  std::atomic<std::uint64_t> login_refusals_{0};
  std::atomic<std::uint64_t> sessions_opened_{0};
};

}  // namespace boomgrid::web
