/*
 * Paces the connection attempts of a pool, with the counters and times under one mutex. A caller
 * that wins claim_attempt() tries to connect and reports back through connect_failed() or
 * reconnected(), which set when the next attempt may start.
 */
#include "server/web/storage/postgres_link.h"

#include <algorithm>

namespace boomgrid::web {

bool PostgresLink::claim_attempt(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now < next_attempt_) return false;
  // Holds the others off for the connect timeout, 3 s by default; if no outcome is reported, the
  // next claim succeeds after that.
  next_attempt_ = now + std::chrono::milliseconds(options_.connect_timeout_ms);
  return true;
}

std::chrono::milliseconds PostgresLink::wait_left(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now >= next_attempt_) return std::chrono::milliseconds(0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(next_attempt_ - now);
}

void PostgresLink::connect_failed(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  ++errors_;
  const std::chrono::milliseconds least(options_.retry_min_ms);
  const std::chrono::milliseconds most(options_.retry_max_ms);
  // With the defaults: 100, 200, 400 and so on to 6400 ms, then 10000.
  delay_ = delay_.count() == 0 ? least : std::min(most, delay_ * 2);
  next_attempt_ = now + delay_;
}

void PostgresLink::reconnected() {
  std::lock_guard lock(mutex_);
  ++reconnections_;
  if (lost_ > 0) --lost_;
  delay_ = std::chrono::milliseconds(0);
  next_attempt_ = {};
}

void PostgresLink::connection_lost() {
  std::lock_guard lock(mutex_);
  ++lost_;
}

void PostgresLink::count_error() {
  std::lock_guard lock(mutex_);
  ++errors_;
}

std::uint64_t PostgresLink::errors() {
  std::lock_guard lock(mutex_);
  return errors_;
}

std::uint64_t PostgresLink::reconnections() {
  std::lock_guard lock(mutex_);
  return reconnections_;
}

bool PostgresLink::connected() {
  std::lock_guard lock(mutex_);
  // A lost connection alone leaves this true; only a failed attempt sets the delay.
  return delay_.count() == 0;
}

}  // namespace boomgrid::web
