/*
 * Collects request counts and latencies per route and renders them as Prometheus text. Each
 * finished request updates its route's entry under the mutex, while the log-in and session totals
 * are separate atomics that need no lock. A scrape walks the same map, turns the per-bucket counts
 * into running totals, and adds the database and draining values its caller passes in.
 */
#include "server/web/service/web_metrics.h"

#include <vector>

#include "common/prometheus_text.h"
#include "server/web/storage/database.h"

namespace boomgrid::web {
namespace {

std::string_view result_name(RequestOutcome result) {
  switch (result) {
    case RequestOutcome::ok: return "ok";
    case RequestOutcome::refused: return "refused";
    case RequestOutcome::client_error: return "client_error";
    case RequestOutcome::server_error: return "server_error";
  }
  return "ok";
}

}  // namespace

// The outcome's numeric value is the index into by_outcome, so server_error has to stay 3 to fit
// the four slots.
static_assert(static_cast<size_t>(RequestOutcome::server_error) + 1 == 4, "one count per outcome");

void WebMetrics::record_request(std::string_view route, RequestOutcome result, double seconds) {
  std::lock_guard lock(mutex_);
  auto found = routes_.find(route);
  // Entries are not removed again, so every distinct route stays in the map and in the output.
  if (found == routes_.end()) found = routes_.emplace(std::string(route), Route{}).first;
  ++found->second.by_outcome.at(static_cast<size_t>(result));
  Latency& latency = found->second.latency;
  // Bounds are inclusive upper limits: 0.003 s passes 0.001 and 0.0025 and lands in bucket 2, the
  // one up to 0.005.
  size_t bucket = 0;
  while (bucket < bounds.size() && seconds > bounds[bucket]) ++bucket;
  // A request slower than the last bound, say 7 s, has no bucket and shows only in count and sum.
  if (bucket < bounds.size()) ++latency.buckets[bucket];
  ++latency.count;
  latency.sum += seconds;
}

std::string WebMetrics::exposition(const DatabaseHealth& db, bool draining) const {
  PrometheusText out;
  {
    // One lock spans both families, so the request totals and the histograms in one answer
    // describe the same moment.
    std::lock_guard lock(mutex_);
    out.family("boomgrid_web_requests_total", "counter", "Requests answered, by route and result.");
    for (const auto& [route, counts] : routes_)
      for (size_t result = 0; result < outcome_count; ++result)
        if (counts.by_outcome[result] > 0)
          out.sample("boomgrid_web_requests_total",
                     {{"route", route}, {"result", std::string(result_name(static_cast<RequestOutcome>(result)))}},
                     counts.by_outcome[result]);
    out.family("boomgrid_web_request_duration_seconds", "histogram", "Time from a whole request to its answer.");
    const std::vector<double> bound_list(bounds.begin(), bounds.end());
    for (const auto& [route, counts] : routes_) {
      const Latency& latency = counts.latency;
      std::vector<std::uint64_t> cumulative;
      std::uint64_t running = 0;
      // Prometheus buckets include all smaller ones: stored counts 2, 0, 3 go out as 2, 2, 5.
      for (std::uint64_t in_bucket : latency.buckets) cumulative.push_back(running += in_bucket);
      out.histogram("boomgrid_web_request_duration_seconds", {{"route", route}}, bound_list, cumulative, latency.sum,
                    latency.count);
    }
  }
  out.family("boomgrid_web_login_refusals_total", "counter", "Log-ins refused (wrong name or password, or limits).");
  out.sample("boomgrid_web_login_refusals_total", login_refusals_.load(std::memory_order_relaxed));
  out.family("boomgrid_web_sessions_opened_total", "counter", "Sessions opened.");
  out.sample("boomgrid_web_sessions_opened_total", sessions_opened_.load(std::memory_order_relaxed));
  out.family("boomgrid_web_database_errors_total", "counter", "Failed database statements and connections.");
  out.sample("boomgrid_web_database_errors_total", db.errors);
  out.family("boomgrid_web_database_reconnections_total", "counter", "Database connections made again after a loss.");
  out.sample("boomgrid_web_database_reconnections_total", db.reconnections);
  out.family("boomgrid_web_database_up", "gauge", "0 from a failed database connection attempt until one succeeds.");
  out.sample("boomgrid_web_database_up", static_cast<std::uint64_t>(db.connected ? 1 : 0));
  out.family("boomgrid_web_draining", "gauge", "1 once SIGTERM has been received.");
  out.sample("boomgrid_web_draining", static_cast<std::uint64_t>(draining ? 1 : 0));
  return out.text();
}

}  // namespace boomgrid::web
