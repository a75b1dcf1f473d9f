#pragma once
// What the connections of one PostgreSQL pool share about the database: the
// time of the next connection attempt after a loss (the wait doubles from a
// minimum to a maximum, so a dead database is asked a few times a second at
// most, not once per request), and the error and reconnection counts that
// /metrics shows. Thread-safe.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace boomgrid::web {

struct PostgresOptions {
  int connect_timeout_ms = 3'000;
  int statement_timeout_ms = 5'000;  // the server cancels longer statements; the client waits a second more
  int keepalive_idle_s = 30;
  int keepalive_interval_s = 10;
  int keepalive_count = 3;
  int retry_min_ms = 100;
  int retry_max_ms = 10'000;
};

class PostgresLink {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PostgresLink(PostgresOptions options) : options_(options) {}

  [[nodiscard]] const PostgresOptions& options() const { return options_; }

  // True when this caller may try to connect now; the others then wait until
  // its attempt ends. False while the wait after a failed attempt lasts.
  [[nodiscard]] bool claim_attempt(Clock::time_point now);
  [[nodiscard]] std::chrono::milliseconds wait_left(Clock::time_point now);
  void connect_failed(Clock::time_point now);
  // A lost connection was made again (not the first connection of the pool).
  void reconnected();
  void connection_lost();
  void count_error();

  [[nodiscard]] std::uint64_t errors();
  [[nodiscard]] std::uint64_t reconnections();
  // False from a failed connection attempt until one succeeds.
  [[nodiscard]] bool connected();

 private:
  PostgresOptions options_;
  std::mutex mutex_;
  Clock::time_point next_attempt_{};
  std::chrono::milliseconds delay_{0};
  int lost_ = 0;  // connections of the pool that wait to be made again
  std::uint64_t errors_ = 0;
  std::uint64_t reconnections_ = 0;
};

}  // namespace boomgrid::web
