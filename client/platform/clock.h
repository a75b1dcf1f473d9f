#pragma once
// The local monotonic millisecond counter. Everything that concerns one client
// (send timers, time-outs, popups, frame ticks) reads time from a Clock, so a
// test can swap the real one for a ManualClock and step through minutes of
// play without sleeping.
#include <chrono>
#include <cstdint>

namespace boomgrid {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since this clock was started; never goes backwards.
  [[nodiscard]] virtual int64_t now_ms() const = 0;
};

// steady_clock, counted from the moment of construction.
class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  [[nodiscard]] int64_t now_ms() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Time that moves only when told. An EventLoop given a ManualClock advances
// it itself from one due event to the next.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start_ms = 0) : now_(start_ms) {}
  [[nodiscard]] int64_t now_ms() const override { return now_; }
  void advance(int64_t ms) {
    if (ms > 0) now_ += ms;
  }
  // Moves to an absolute time; earlier times are ignored so the clock stays
  // monotonic like the real one.
  void set(int64_t ms) {
    if (ms > now_) now_ = ms;
  }

 private:
  int64_t now_;
};

}  // namespace boomgrid
