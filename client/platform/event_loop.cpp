/*
 * Drives handlers by alternating two steps: dispatch_ready() runs the pump, then ready I/O, then
 * due timers, and wait_for_work() passes the time until more can happen. With a real clock the
 * wait sleeps inside asio; with a manual clock it gives outstanding I/O a bounded real wait and
 * then moves the clock itself. Frame ticks are an ordinary repeating timer. The stop flag is
 * tested between handlers, so stopping takes effect before the next one starts.
 */
#include "client/platform/event_loop.h"

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <exception>
#include <string>

#include "client/platform/curl_multi.h"

namespace boomgrid {

namespace {

// Upper bound of ready asio handlers run in one iteration, so a handler
// that keeps posting work cannot starve the timers and the frame tick.
constexpr int kMaxHandlersPerIteration = 256;
// Longest real sleep with nothing scheduled at all; the loop then looks again.
constexpr std::chrono::milliseconds kIdleWait{1000};
// Slice of a manual-clock I/O wait, so sources whose wait lapses are noticed.
constexpr std::chrono::milliseconds kIoWaitSlice{10};

}  // namespace

struct EventLoop::Io {
  asio::io_context context;
  // Without this guard the context would count as stopped once it ran out of handlers, and later
  // polls and waits would return immediately.
  asio::executor_work_guard<asio::io_context::executor_type> keep_running{asio::make_work_guard(context)};
};

EventLoop::EventLoop(Clock& clock, EventLoopOptions options)
    : clock_(clock),
      manual_clock_(dynamic_cast<ManualClock*>(&clock)),
      options_(options),
      io_(std::make_unique<Io>()),
      curl_(std::make_unique<CurlMulti>(io_->context, [this] { note_io_progress(); })) {}

EventLoop::~EventLoop() {
  // Curl works on the io_context, so it goes while the context still exists.
  curl_.reset();
  io_->keep_running.reset();
}

asio::io_context& EventLoop::io() { return io_->context; }

TimerId EventLoop::add_timer(int64_t delay_ms, bool repeat, std::function<void()> handler) {
  delay_ms = std::max<int64_t>(delay_ms, 0);
  // A repeating timer with interval 0 would be due again forever at the same instant. With a delay
  // of 0 it first fires now, then every 1 ms.
  const int64_t interval = repeat ? std::max<int64_t>(delay_ms, 1) : 0;
  return timers_.add(now_ms() + delay_ms, interval, std::move(handler));
}

bool EventLoop::cancel_timer(TimerId id) { return timers_.cancel(id); }

void EventLoop::post(std::function<void()> fn) {
  asio::post(io_->context, [this, fn = std::move(fn)] { guarded("posted function", fn); });
}

void EventLoop::set_frame_handler(std::function<void()> handler) {
  frame_handler_ = std::move(handler);
  if (!frame_handler_) {
    cancel_timer(frame_timer_);
    frame_timer_ = 0;
    return;
  }
  // Replacing a handler keeps the running timer, so the rhythm of the ticks is not disturbed.
  if (frame_timer_ != 0) return;
  frame_timer_ = add_timer(options_.frame_interval_ms, true, [this] {
    ++frame_count_;
    // A copy: the handler may replace itself while it runs.
    auto handler = frame_handler_;
    if (handler) handler();
  });
}

void EventLoop::set_pump_handler(std::function<void()> handler) { pump_handler_ = std::move(handler); }

void EventLoop::guarded(std::string_view what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    trace_line(trace_, "ERROR CAUGHT in " + std::string(what) + ": " + e.what());
  } catch (...) {
    trace_line(trace_, "ERROR CAUGHT in " + std::string(what) + ": unknown exception");
  }
}

void EventLoop::add_io_source(const IoSource* source) { io_sources_.push_back(source); }

void EventLoop::remove_io_source(const IoSource* source) { std::erase(io_sources_, source); }

bool EventLoop::io_outstanding() const {
  // Curl transfers are counted here directly; everything else reports through its registered
  // source.
  if (curl_->in_flight() > 0) return true;
  return std::any_of(io_sources_.begin(), io_sources_.end(),
                     [](const IoSource* s) { return s->io_outstanding(); });
}

void EventLoop::run() {
  while (!stopped_) {
    dispatch_ready();
    // A handler may have stopped the loop; returning here avoids one last sleep.
    if (stopped_) return;
    wait_for_work(std::nullopt);
  }
}

bool EventLoop::run_until(const std::function<bool()>& done, int64_t timeout_ms) {
  const int64_t deadline = now_ms() + std::max<int64_t>(timeout_ms, 0);
  for (;;) {
    if (done()) return true;
    if (stopped_) return false;
    // Dispatching comes before the deadline test, so even a timeout of 0 handles what is ready
    // once.
    dispatch_ready();
    if (done()) return true;
    if (stopped_ || now_ms() >= deadline) return false;
    wait_for_work(deadline);
  }
}

void EventLoop::run_for(int64_t ms) {
  run_until([] { return false; }, ms);
}

void EventLoop::run_ready() { dispatch_ready(); }

// Each stage can call stop(), hence the tests in between: a quit seen by the pump keeps I/O
// handlers and timers from running.
void EventLoop::dispatch_ready() {
  if (pump_handler_) {
    auto pump = pump_handler_;
    guarded("event pump", pump);
  }
  if (stopped_) return;
  poll_io();
  if (stopped_) return;
  run_due_timers();
}

void EventLoop::poll_io() {
  for (int i = 0; i < kMaxHandlersPerIteration && !stopped_; ++i) {
    if (!poll_one_io()) return;
  }
}

bool EventLoop::poll_one_io() {
  try {
    return io_->context.poll_one() > 0;
  } catch (const std::exception& e) {
    trace_line(trace_, std::string("ERROR CAUGHT in I/O handler: ") + e.what());
    // A handler that threw has still run, so this counts as progress and poll_io() goes on to the
    // next one.
    return true;
  }
}

void EventLoop::run_due_timers() {
  const uint64_t marker = timers_.pass_marker();
  while (!stopped_) {
    // The clock is read again for each timer, so time spent in one handler counts for the next
    // lookup. The marker stays the same for the whole pass.
    auto fired = timers_.pop_due(now_ms(), marker);
    if (!fired) return;
    guarded(fired->id == frame_timer_ ? "frame handler" : "timer", *fired->handler);
  }
}

// The earlier of the next timer and the caller's limit: a timer at 1050 with a limit of 1020 gives
// 1020. Empty only when there is neither.
std::optional<int64_t> EventLoop::next_due_limited(std::optional<int64_t> limit_ms) const {
  auto due = timers_.next_due();
  if (!due) return limit_ms;
  if (!limit_ms) return due;
  return std::min(*due, *limit_ms);
}

void EventLoop::wait_for_work(std::optional<int64_t> limit_ms) {
  if (manual_clock_) {
    wait_manual(limit_ms);
  } else {
    wait_real(limit_ms);
  }
}

bool EventLoop::run_one_io_for(std::chrono::milliseconds timeout) {
  try {
    return io_->context.run_one_for(timeout) > 0;
  } catch (const std::exception& e) {
    trace_line(trace_, std::string("ERROR CAUGHT in I/O handler: ") + e.what());
    return true;
  }
}

// Sleeps in asio until an I/O handler runs or the next timer is due.
void EventLoop::wait_real(std::optional<int64_t> limit_ms) {
  std::chrono::milliseconds wait = kIdleWait;
  if (auto due = next_due_limited(limit_ms)) {
    // An overdue timer gives a wait of 0 instead of a negative one.
    wait = std::chrono::milliseconds(std::max<int64_t>(*due - now_ms(), 0));
  }
  if (pump_handler_) wait = std::min(wait, options_.pump_interval);
  if (wait.count() == 0) return;
  // Also caps waits for distant timers: one due in 5 s is reached through sleeps of at most 1 s,
  // recomputed on each iteration.
  run_one_io_for(std::min(wait, kIdleWait));
}

// First lets outstanding real I/O finish (bounded), then jumps virtual time
// to the next due timer or frame.
void EventLoop::wait_manual(std::optional<int64_t> limit_ms) {
  if (io_outstanding()) {
    const uint64_t progress_before = io_progress_;
    const auto real_deadline = std::chrono::steady_clock::now() + options_.io_wait_per_step;
    // Handlers that run without noting progress do not end this wait. With the default options it
    // lasts at most about 100 ms of real time, in slices of up to 10 ms.
    while (!stopped_ && io_progress_ == progress_before && io_outstanding()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          real_deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      run_one_io_for(std::min(left, kIoWaitSlice));
    }
    // Something arrived, so virtual time stands still for this step. The caller can react to the
    // answer before any timeout on the manual clock gets a chance to fire.
    if (stopped_ || io_progress_ != progress_before) return;
  }
  // Ready I/O goes ahead of the time jump for the same reason.
  if (poll_one_io()) return;
  auto target = next_due_limited(limit_ms);
  if (!target) {
    // Nothing will ever fall due: only outside I/O can wake us.
    run_one_io_for(options_.io_wait_per_step);
    return;
  }
  // Moves only to the nearest event, never past it: with a frame due at 450 and a deadline of 500,
  // the clock stops at 450 and that frame runs first.
  manual_clock_->set(*target);
}

}  // namespace boomgrid
