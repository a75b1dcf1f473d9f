/*
 * Drives RateLimiter with a clock moved by hand, so the limit, the end of a window and a full
 * table are checked without waiting.
 */
#include "server/web/api/rate_limiter.h"

#include <gtest/gtest.h>

namespace boomgrid::web {
namespace {

struct ManualClock {
  std::int64_t now = 1'000'000;
  Clock clock() {
    // Captures this, so the ManualClock must outlive the limiter; the tests declare it first.
    return [this] { return now; };
  }
};

TEST(RateLimiter, RefusesPastTheLimitUntilTheWindowEnds) {
  ManualClock time;
  RateLimiter limiter(3, 60'000, time.clock());
  EXPECT_TRUE(limiter.try_acquire("anna"));
  EXPECT_TRUE(limiter.try_acquire("anna"));
  EXPECT_TRUE(limiter.try_acquire("anna"));
  EXPECT_FALSE(limiter.try_acquire("anna"));
  EXPECT_TRUE(limiter.try_acquire("bert"));  // keys are counted apart
  // The window opened at 1'000'000 and lasts 60'000 ms: at 1'059'999 it still refuses, at
  // 1'060'000 it has ended.
  time.now += 59'999;
  EXPECT_FALSE(limiter.try_acquire("anna"));
  time.now += 1;
  EXPECT_TRUE(limiter.try_acquire("anna"));
}

TEST(RateLimiter, LimitZeroNeverRefuses) {
  ManualClock time;
  RateLimiter limiter(0, 60'000, time.clock());
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.try_acquire("x"));
}

TEST(RateLimiter, FullTableStillServesNewKeys) {
  ManualClock time;
  RateLimiter limiter(1, 60'000, time.clock(), 4);
  // With room for 4 keys, 100 different ones must still each get their first request.
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(limiter.try_acquire("key" + std::to_string(i)));
  time.now += 60'000;
  EXPECT_TRUE(limiter.try_acquire("key0"));
}

}  // namespace
}  // namespace boomgrid::web
