#include "client/match/rules/match_clock.h"

#include <gtest/gtest.h>

namespace boomgrid::rules {
namespace {

TEST(MatchClock, MinutesAndSeconds) {
  EXPECT_EQ(convertToMMSS(75.3), "01:15");
  EXPECT_EQ(convertToMMSS(-75.3), "-01:15");
  EXPECT_EQ(convertToMMSS(0), "00:00");
  EXPECT_EQ(convertToMMSS(6000), "100:00");
  EXPECT_EQ(zero_pad(7, 2), "07");
  EXPECT_EQ(zero_pad(123, 2), "123");
}

TEST(MatchClock, TimerCountsDownToTheOnsetAndUpAfterIt) {
  struct Case {
    int64_t elapsed_ms;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00"},          // at the onset
      {-59900, "00:59"},     // 59.9 s before it
      {60000, "-01:00"},     // a minute after it
      {-3600000, "60:00"},   // an hour before it
      {-1, "00:00"},
      {1500, "-00:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(match_timer_text(c.elapsed_ms), c.text) << c.elapsed_ms;
}

TEST(MatchClock, SharedClockRunsOnWithTheLocalClockOnceKnown) {
  SharedClockAdvance advance;
  EXPECT_EQ(advance_shared_clock(advance, 0, 1000), 0);
  EXPECT_EQ(advance_shared_clock(advance, 0, 1050), 0);
  EXPECT_EQ(advance_shared_clock(advance, 500000, 1100), 500050);  // set by the server since
  EXPECT_EQ(advance_shared_clock(advance, 500050, 1150), 500100);
}

TEST(FixedStep, LateFramesRunTheStepsTheyMissedUpToTheCap) {
  FixedStepClock clock;
  EXPECT_EQ(steps_due(clock, 10000), 1);
  EXPECT_EQ(steps_due(clock, 10050), 1);
  EXPECT_EQ(steps_due(clock, 10170), 2);  // 20 ms carried
  EXPECT_EQ(steps_due(clock, 10200), 1);
  EXPECT_EQ(steps_due(clock, 10240), 0);  // early frame
  EXPECT_EQ(steps_due(clock, 10250), 1);
  EXPECT_EQ(steps_due(clock, 20250), max_steps_per_frame);  // a long stall is not replayed
  EXPECT_EQ(steps_due(clock, 20300), 1);
  EXPECT_EQ(steps_due(clock, 15000), 0);  // clock went back: start over
  EXPECT_EQ(steps_due(clock, 15050), 1);
}

TEST(FixedStep, ASlowMachineStepsAsOftenAsAQuickOne) {
  for (int64_t frame_ms : {50, 70, 100, 150}) {
    FixedStepClock clock;
    int steps = steps_due(clock, 0) - 1;  // the first frame's step starts the count
    for (int64_t now = frame_ms; now <= 60000; now += frame_ms) steps += steps_due(clock, now);
    const int64_t last_frame = 60000 / frame_ms * frame_ms;
    EXPECT_EQ(steps, last_frame / match_step_ms) << frame_ms;
  }
}

}  // namespace
}  // namespace boomgrid::rules
