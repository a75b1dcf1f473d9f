/*
 * Drives the event loop mostly on a manual clock, where virtual time jumps to the next due event
 * instead of being waited for. Tests register timers, posts or a frame handler, run the loop for a
 * span or until a condition holds, then compare what ran with the clock's reading. Handlers run
 * only while the loop is being run, so their captured locals need no locking. The last test
 * repeats the basics on a real clock.
 */
#include "client/platform/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace boomgrid {
namespace {

struct ManualLoop : ::testing::Test {
  // Declared before the loop, which is built from it and must not outlive it.
  ManualClock clock;
  EventLoop loop{clock};
  std::vector<std::string> trace;
  void SetUp() override {
    loop.set_trace([this](std::string_view line) { trace.emplace_back(line); });
  }
};

TEST_F(ManualLoop, TimersFireAtTheirVirtualTimes) {
  std::vector<std::pair<std::string, int64_t>> fired;
  loop.add_timer(300, false, [&] { fired.emplace_back("once", clock.now_ms()); });
  const TimerId repeating =
      loop.add_timer(100, true, [&] { fired.emplace_back("every", clock.now_ms()); });
  const TimerId cancelled = loop.add_timer(200, false, [&] { fired.emplace_back("cancelled", 0); });
  EXPECT_TRUE(loop.cancel_timer(cancelled));

  loop.run_for(350);
  loop.cancel_timer(repeating);
  // Both timers are due at 300, and the one-shot is expected first. The cancelled timer leaves no
  // entry although its time, 200, was passed.
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, int64_t>>{
                       {"every", 100}, {"every", 200}, {"once", 300}, {"every", 300}}));
  EXPECT_EQ(clock.now_ms(), 350);
}

TEST_F(ManualLoop, FrameTicksTwentyTimesASecondOfVirtualTime) {
  std::vector<int64_t> ticks;
  loop.set_frame_handler([&] { ticks.push_back(clock.now_ms()); });
  loop.run_for(1000);
  // 1000 ms at one tick per 50 ms: the first comes at 50, not 0, and the one due exactly at the
  // end of the run still counts.
  ASSERT_EQ(ticks.size(), 20u);
  EXPECT_EQ(ticks.front(), 50);
  EXPECT_EQ(ticks.back(), 1000);

  // An hour of play passes without waiting for it.
  loop.run_for(3'600'000);
  EXPECT_EQ(loop.frame_count(), 20u + 72'000u);

  // An empty handler stops the ticks themselves, so frame_count() stands still too.
  loop.set_frame_handler({});
  loop.run_for(1000);
  EXPECT_EQ(loop.frame_count(), 20u + 72'000u);
}

TEST_F(ManualLoop, AThrowingHandlerIsTracedAndTheLoopGoesOn) {
  int later = 0;
  loop.add_timer(10, false, [] { throw std::runtime_error("boom"); });
  // An int is not a std::exception and has no what(), hence the "unknown exception" text expected
  // below.
  loop.post([] { throw 42; });
  loop.add_timer(20, false, [&] { ++later; });
  loop.run_for(30);
  EXPECT_EQ(later, 1);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_NE(trace[0].find("unknown exception"), std::string::npos);  // the post ran first
  EXPECT_NE(trace[1].find("boom"), std::string::npos);
}

TEST_F(ManualLoop, PostedWorkRunsBeforeVirtualTimeMoves) {
  int64_t ran_at = -1;
  loop.add_timer(5000, false, [] {});
  loop.post([&] { loop.post([&] { ran_at = clock.now_ms(); }); });
  EXPECT_TRUE(loop.run_until([&] { return ran_at >= 0; }, 10000));
  EXPECT_EQ(ran_at, 0);
}

TEST_F(ManualLoop, StopEndsRunAfterTheCurrentEventAndStaysStopped) {
  int after_stop = 0;
  loop.set_frame_handler([&] {
    if (loop.frame_count() == 3) loop.stop();
  });
  loop.add_timer(160, false, [&] { ++after_stop; });
  loop.run();
  EXPECT_EQ(loop.frame_count(), 3u);
  EXPECT_EQ(after_stop, 0);
  EXPECT_FALSE(loop.run_until([] { return false; }, 1000));
  // The third tick stopped the loop at 3 * 50 = 150, and run_until() on a stopped loop returns
  // without moving time. After restart(), 20 ms more reach 170 and pass the timer at 160.
  EXPECT_EQ(clock.now_ms(), 150);
  loop.restart();
  loop.run_for(20);
  EXPECT_EQ(after_stop, 1);
}

TEST_F(ManualLoop, RunUntilReportsTheTimeout) {
  bool done = false;
  loop.add_timer(700, false, [&] { done = true; });
  EXPECT_FALSE(loop.run_until([&] { return done; }, 500));
  EXPECT_EQ(clock.now_ms(), 500);
  // The timer keeps its due time of 700, so this second wait, which could last until 1000, ends
  // 200 ms in.
  EXPECT_TRUE(loop.run_until([&] { return done; }, 500));
  EXPECT_EQ(clock.now_ms(), 700);
}

TEST(EventLoop, SeveralLoopsInOneProcessKeepTheirOwnTime) {
  ManualClock a_clock, b_clock;
  EventLoop a(a_clock), b(b_clock);
  int a_fired = 0, b_fired = 0;
  a.add_timer(100, false, [&] { ++a_fired; });
  b.add_timer(100, false, [&] { ++b_fired; });
  a.run_for(200);
  EXPECT_EQ(a_fired, 1);
  EXPECT_EQ(b_fired, 0);
  EXPECT_EQ(b_clock.now_ms(), 0);
}

TEST(EventLoop, RealClockTimerAndPumpRun) {
  RealClock clock;
  EventLoop loop(clock);
  bool fired = false;
  int pumps = 0;
  loop.set_pump_handler([&] { ++pumps; });
  loop.add_timer(20, false, [&] { fired = true; });
  EXPECT_TRUE(loop.run_until([&] { return fired; }, 5000));
  EXPECT_GE(clock.now_ms(), 20);
  EXPECT_GT(pumps, 0);
}

}  // namespace
}  // namespace boomgrid
