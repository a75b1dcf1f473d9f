/*
 * Checks that a loop timer follows the TimerHandle holding it through destruction, restart and
 * moves. Tests run the loop for a span of manual time and compare the numbers that the handlers
 * pushed into fired.
 */
#include "client/platform/timer_handle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace boomgrid {
namespace {

struct TimerHandleTest : ::testing::Test {
  ManualClock clock;
  EventLoop loop{clock};
  std::vector<int> fired;
};

TEST_F(TimerHandleTest, AnOwnerThatGoesTakesItsTimerWithIt) {
  std::optional<TimerHandle> owner{std::in_place};
  owner->start(loop, 100, true, [&] { fired.push_back(1); });
  // 250 ms covers the ticks at 100 and 200; without the reset, the next 500 ms would add five
  // more.
  loop.run_for(250);
  owner.reset();
  loop.run_for(500);
  EXPECT_EQ(fired, (std::vector<int>{1, 1}));
}

TEST_F(TimerHandleTest, StartingAgainReplacesTheTimerHeld) {
  TimerHandle handle;
  handle.start(loop, 100, false, [&] { fired.push_back(1); });
  handle.start(loop, 150, false, [&] { fired.push_back(2); });
  loop.run_for(300);
  EXPECT_EQ(fired, (std::vector<int>{2}));
  EXPECT_FALSE(handle.running()) << "a one-shot that has fired";
  EXPECT_NE(handle.id(), 0u);
  handle.cancel();
  EXPECT_EQ(handle.id(), 0u);
}

TEST_F(TimerHandleTest, AMovedTimerBelongsToItsNewOwnerAlone) {
  TimerHandle first;
  first.start(loop, 100, false, [&] { fired.push_back(1); });
  TimerHandle second = std::move(first);
  EXPECT_FALSE(first.running());
  EXPECT_TRUE(second.running());
  first.cancel();  // the old owner no longer holds it
  TimerHandle third;
  third.start(loop, 50, false, [&] { fired.push_back(3); });
  // The timer due at 50 is cancelled before it can push 3, so only the moved one fires, at 100.
  third = std::move(second);  // takes the moved timer, cancels its own
  loop.run_for(200);
  EXPECT_EQ(fired, (std::vector<int>{1}));
}

}  // namespace
}  // namespace boomgrid
