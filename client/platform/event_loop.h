#pragma once
// The client's one event thread. Socket completions, HTTP completions,
// timers, the 20 fps frame tick and the display's event pump are delivered
// here one at a time; each handler runs to completion before the next starts,
// and an exception escaping a handler is traced and ends that handler only.
//
// Time comes from the Clock given at construction. With a ManualClock the
// loop moves virtual time itself, straight to the next due timer or frame;
// while real I/O is outstanding it first waits a bounded real time for it, so
// a test on a manual clock still gets answers from real servers in time.
//
// Several loops may live in one process; a loop and everything built on it
// (HttpClient, TcpSocket) stay on the thread that runs it. post() alone may
// be called from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "client/platform/clock.h"
#include "client/platform/io_source.h"
#include "client/platform/timer_queue.h"
#include "client/platform/trace.h"

// Asio stays inside the platform's sources: whoever needs the io_context
// itself (sockets, curl, tests with their own acceptors) includes Asio.
namespace asio {
class io_context;
}

namespace boomgrid {

class CurlMulti;

struct EventLoopOptions {
  int64_t frame_interval_ms = 50;  // 20 frames per second on the loop's clock
  // Manual clock only: the longest real wait for outstanding I/O before
  // virtual time moves on by one step.
  std::chrono::milliseconds io_wait_per_step{100};
  // With a pump handler, the longest real wait between two pump calls, so
  // window input is seen promptly between frames.
  std::chrono::milliseconds pump_interval{10};
};

class EventLoop {
 public:
  explicit EventLoop(Clock& clock, EventLoopOptions options = {});
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  [[nodiscard]] asio::io_context& io();
  [[nodiscard]] CurlMulti& curl() { return *curl_; }
  [[nodiscard]] const Clock& clock() const { return clock_; }
  [[nodiscard]] int64_t now_ms() const { return clock_.now_ms(); }
  [[nodiscard]] bool has_manual_clock() const { return manual_clock_ != nullptr; }
  [[nodiscard]] const EventLoopOptions& options() const { return options_; }

  // Runs `handler` after delay_ms of the loop's clock; with repeat, every
  // delay_ms after that (at least 1 ms apart).
  TimerId add_timer(int64_t delay_ms, bool repeat, std::function<void()> handler);
  bool cancel_timer(TimerId id);
  [[nodiscard]] bool has_timer(TimerId id) const { return timers_.contains(id); }

  // Runs `fn` on the loop thread as soon as possible. Safe from any thread.
  void post(std::function<void()> fn);

  // Called every frame_interval_ms; an empty handler stops the ticks.
  void set_frame_handler(std::function<void()> handler);
  [[nodiscard]] uint64_t frame_count() const { return frame_count_; }
  // Called once per loop iteration (the window's event pump); may be empty.
  void set_pump_handler(std::function<void()> handler);

  void set_trace(Trace sink) { trace_ = std::move(sink); }
  [[nodiscard]] const Trace& trace() const { return trace_; }

  // Runs until stop(). Returns at once if the loop is already stopped.
  void run();
  // Runs until `done` holds (true), stop() (false) or timeout_ms of the
  // loop's clock have passed (false). `done` is tested between events.
  bool run_until(const std::function<bool()>& done, int64_t timeout_ms);
  // Runs for ms of the loop's clock (unless stopped first).
  void run_for(int64_t ms);
  // Handles whatever is ready now, without waiting or moving a manual clock.
  void run_ready();

  // Ends run()/run_until() after the current event. Sticky: later run calls
  // return at once until restart().
  void stop() { stopped_ = true; }
  [[nodiscard]] bool stopped() const { return stopped_; }
  void restart() { stopped_ = false; }

  // Calls fn, catching and tracing anything it throws; `what` names the
  // handler in the trace. Services use it for every callback they make.
  void guarded(std::string_view what, const std::function<void()>& fn);

  // Sources of outstanding real I/O (see IoSource); they stay registered
  // until removed and must not outlive the loop.
  void add_io_source(const IoSource* source);
  void remove_io_source(const IoSource* source);
  // Services call this whenever real I/O delivered something (an answer, a
  // connection, data, a close), ending a manual-clock wait early.
  void note_io_progress() { ++io_progress_; }
  [[nodiscard]] bool io_outstanding() const;

 private:
  void dispatch_ready();
  void poll_io();
  void run_due_timers();
  void wait_for_work(std::optional<int64_t> limit_ms);
  void wait_real(std::optional<int64_t> limit_ms);
  void wait_manual(std::optional<int64_t> limit_ms);
  bool run_one_io_for(std::chrono::milliseconds timeout);  // false: nothing ran
  bool poll_one_io();                                      // false: nothing was ready
  [[nodiscard]] std::optional<int64_t> next_due_limited(std::optional<int64_t> limit_ms) const;

  Clock& clock_;
  ManualClock* manual_clock_;
  EventLoopOptions options_;
  struct Io;                         // the io_context and the guard that keeps it running
  std::unique_ptr<Io> io_;
  std::unique_ptr<CurlMulti> curl_;  // after io_: destroyed before it
  TimerQueue timers_;
  TimerId frame_timer_ = 0;
  std::function<void()> frame_handler_;
  std::function<void()> pump_handler_;
  uint64_t frame_count_ = 0;
  std::vector<const IoSource*> io_sources_;
  uint64_t io_progress_ = 0;
  Trace trace_;
  bool stopped_ = false;
};

}  // namespace boomgrid
