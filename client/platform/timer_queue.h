#pragma once
// Timers ordered by due time on the loop's clock. Pure bookkeeping: the
// EventLoop decides when to look and runs what comes out.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace boomgrid {

using TimerId = uint64_t;  // 0 is never handed out

class TimerQueue {
 public:
  struct Fired {
    TimerId id;
    // Shared so the handler survives its own cancellation while it runs.
    std::shared_ptr<std::function<void()>> handler;
  };

  // interval_ms > 0 makes the timer repeat every interval after its first due time.
  TimerId add(int64_t due_ms, int64_t interval_ms, std::function<void()> handler);
  bool cancel(TimerId id);
  [[nodiscard]] bool contains(TimerId id) const { return entries_.contains(id); }
  [[nodiscard]] std::optional<int64_t> next_due() const;
  [[nodiscard]] size_t size() const { return entries_.size(); }

  // A marker that splits timers added (or rescheduled) before it from later
  // ones, so one pass over due timers cannot chase timers it creates itself.
  [[nodiscard]] uint64_t pass_marker() const { return next_seq_; }

  // Takes the earliest timer due at now_ms that was queued before the marker.
  // A repeating timer is put back at its next due time; a late one skips the
  // ticks it missed instead of firing them in a burst.
  std::optional<Fired> pop_due(int64_t now_ms, uint64_t marker);

 private:
  struct Entry {
    int64_t due_ms;
    int64_t interval_ms;
    uint64_t seq;
    std::shared_ptr<std::function<void()>> handler;
  };
  using OrderKey = std::pair<int64_t, uint64_t>;  // due time, then queueing order

  std::map<OrderKey, TimerId> order_;
  std::unordered_map<TimerId, Entry> entries_;
  TimerId next_id_ = 1;
  uint64_t next_seq_ = 0;
};

}  // namespace boomgrid
