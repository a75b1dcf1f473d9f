/*
 * Exercises TimerQueue without a loop: times are plain numbers passed to add and pop_due, so
 * order, rescheduling and pass markers are checked without waiting.
 */
#include "client/platform/timer_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boomgrid {
namespace {

// Plays one pass: the marker is taken once, before the first pop, so a repeating timer put back
// meanwhile is not popped again. Handlers are not called.
std::vector<TimerId> drain(TimerQueue& queue, int64_t now) {
  std::vector<TimerId> fired;
  const uint64_t marker = queue.pass_marker();
  while (auto f = queue.pop_due(now, marker)) fired.push_back(f->id);
  return fired;
}

TEST(TimerQueue, FiresByDueTimeThenByQueueingOrder) {
  TimerQueue queue;
  const TimerId late = queue.add(20, 0, [] {});
  const TimerId first = queue.add(10, 0, [] {});
  const TimerId second = queue.add(10, 0, [] {});
  EXPECT_EQ(drain(queue, 9), std::vector<TimerId>{});
  EXPECT_EQ(drain(queue, 20), (std::vector<TimerId>{first, second, late}));
  EXPECT_EQ(queue.size(), 0u);
}

TEST(TimerQueue, RepeatingTimerSkipsMissedTicksInsteadOfBursting) {
  TimerQueue queue;
  const TimerId id = queue.add(50, 50, [] {});
  EXPECT_EQ(drain(queue, 50).size(), 1u);
  EXPECT_EQ(queue.next_due(), 100);
  // Far behind: one tick now, the next one interval later.
  EXPECT_EQ(drain(queue, 1000).size(), 1u);
  // The tick due at 100 is popped at 1000; 150 has passed too, so the next is 1000 + 50.
  EXPECT_EQ(queue.next_due(), 1050);
  EXPECT_TRUE(queue.cancel(id));
  EXPECT_FALSE(queue.cancel(id));
  EXPECT_FALSE(queue.next_due().has_value());
}

TEST(TimerQueue, HandlerSurvivesItsOwnCancellation) {
  TimerQueue queue;
  std::string seen;
  TimerId id = 0;
  // Captures id by reference because add() returns it only after the lambda is built.
  id = queue.add(0, 10, [&] {
    queue.cancel(id);
    seen = "ran";
  });
  auto fired = queue.pop_due(0, queue.pass_marker());
  ASSERT_TRUE(fired);
  (*fired->handler)();
  EXPECT_EQ(seen, "ran");
  EXPECT_FALSE(queue.contains(id));
}

TEST(TimerQueue, APassDoesNotRunTimersQueuedDuringIt) {
  TimerQueue queue;
  queue.add(0, 0, [] {});
  const uint64_t marker = queue.pass_marker();
  ASSERT_TRUE(queue.pop_due(0, marker));
  queue.add(0, 0, [] {});
  // The second timer is due but has sequence 1, which is not below the marker of 1; a fresh marker
  // of 2 lets it through.
  EXPECT_FALSE(queue.pop_due(0, marker));
  EXPECT_TRUE(queue.pop_due(0, queue.pass_marker()));
}

}  // namespace
}  // namespace boomgrid
