#pragma once
// A loop timer held by its owner: starting one cancels the timer held before,
// and the handle cancels its timer when it is reset or destroyed, so a timer
// never outlives the object whose field holds it. The loop must outlive the
// handle (GameRoot's groups are destroyed before the loop they run on).
#include <cstdint>
#include <functional>
#include <utility>

#include "client/platform/event_loop.h"

namespace boomgrid {

class TimerHandle {
 public:
  TimerHandle() = default;
  ~TimerHandle() { cancel(); }
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  TimerHandle(TimerHandle&& other) noexcept
      : loop_(std::exchange(other.loop_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  TimerHandle& operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      loop_ = std::exchange(other.loop_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  // Runs `handler` after delay_ms of the loop's clock (with repeat, every
  // delay_ms after that), in place of the timer held so far.
  void start(EventLoop& loop, int64_t delay_ms, bool repeat, std::function<void()> handler) {
    cancel();
    loop_ = &loop;
    id_ = loop.add_timer(delay_ms, repeat, std::move(handler));
  }
  // Cancels the timer held; a no-op when there is none or it has fired.
  void cancel() {
    if (loop_ != nullptr && id_ != 0) loop_->cancel_timer(id_);
    id_ = 0;
  }
  // The timer is still to fire.
  [[nodiscard]] bool running() const { return loop_ != nullptr && id_ != 0 && loop_->has_timer(id_); }
  // The loop's id of the timer held, 0 when none is (a one-shot that has
  // fired keeps its id until it is cancelled or replaced).
  [[nodiscard]] TimerId id() const { return id_; }

 private:
  EventLoop* loop_ = nullptr;
  TimerId id_ = 0;
};

}  // namespace boomgrid
