#include "server/room/timing_wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace boomgrid::room {
namespace {

struct Event {
  int name = 0;
  std::int64_t wheel_at = 0;
  std::size_t wheel_place = 0;
};

using Taken = std::vector<std::pair<int, std::int64_t>>;  // name, time taken at

// A wheel of 16 buckets; events added at their times, then the wheel is
// taken at each of `takes` in turn.
struct Case {
  std::string what;
  std::int64_t start;
  std::vector<std::pair<int, std::int64_t>> events;  // name, due at
  std::vector<std::int64_t> takes;
  Taken expected;
};

TEST(TimingWheel, TakesEachEventOnceAtTheFirstTakeAtOrAfterItsTime) {
  const std::vector<Case> cases = {
      {"in time order, several in one bucket",
       1000,
       {{1, 1005}, {2, 1003}, {3, 1005}, {4, 1009}},
       {1004, 1008, 1009},
       {{2, 1004}, {1, 1008}, {3, 1008}, {4, 1009}}},
      {"nothing before its time, also at the bucket's next lap",
       1000,
       {{1, 1010}},
       {1009, 1010, 1026},
       {{1, 1010}}},
      {"further ahead than the span: waits in its bucket for its lap",
       1000,
       {{1, 1040}, {2, 1008}},
       {1008, 1024, 1039, 1040},
       {{2, 1008}, {1, 1040}}},
      {"a take long after the last one finds everything due",
       1000,
       {{1, 1001}, {2, 1015}, {3, 1200}, {4, 1500}},
       {1300},
       {{1, 1300}, {2, 1300}, {3, 1300}}},
      {"times before the first take",
       1000,
       {{1, 990}, {2, 1000}},
       {1000},
       {{1, 1000}, {2, 1000}}},
  };
  for (const Case& c : cases) {
    TimingWheel<Event> wheel(16);
    wheel.take_due(c.start, [](Event&) {});
    std::deque<Event> events;
    for (auto [name, at] : c.events) {
      events.push_back({name});
      wheel.add(events.back(), at);
    }
    Taken taken;
    for (std::int64_t now : c.takes) {
      wheel.take_due(now, [&](Event& event) { taken.emplace_back(event.name, now); });
    }
    // Within one take the order is by bucket; compare as sets per take.
    std::sort(taken.begin(), taken.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    Taken expected = c.expected;
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    EXPECT_EQ(taken, expected) << c.what;
    EXPECT_EQ(wheel.size(), c.events.size() - c.expected.size()) << c.what;
  }
}

TEST(TimingWheel, RemovedEventsAreNeverTakenAndTheRestOfTheirBucketIs) {
  TimingWheel<Event> wheel(16);
  wheel.take_due(0, [](Event&) {});
  std::deque<Event> events;
  for (int name = 0; name < 6; ++name) {
    events.push_back({name});
    wheel.add(events.back(), 5);  // one bucket: removal moves the others within it
  }
  wheel.remove(events[0]);
  wheel.remove(events[5]);
  wheel.remove(events[2]);
  std::vector<int> taken;
  wheel.take_due(5, [&](Event& event) { taken.push_back(event.name); });
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(wheel.empty());
}

// A room's clock: taken when due, it is added again for a later time, which
// may already have come when the server fell behind; such an event is taken
// in the same take, a later one is not. An event removed while overdue is
// gone too.
TEST(TimingWheel, EventsAddedWhileTakingAreTakenNowOnlyWhenAlreadyDue) {
  TimingWheel<Event> wheel(16);
  wheel.take_due(100, [](Event&) {});
  Event clock{1};
  wheel.add(clock, 105);
  std::vector<std::int64_t> seen;
  auto reschedule = [&](std::int64_t step) {
    return [&, step](Event& event) {
      seen.push_back(event.wheel_at);
      if (seen.size() < 4) wheel.add(event, event.wheel_at + step);
    };
  };
  wheel.take_due(130, reschedule(10));  // 105, 115, 125 due; 135 not yet
  EXPECT_EQ(seen, (std::vector<std::int64_t>{105, 115, 125}));
  EXPECT_EQ(wheel.size(), 1u);
  wheel.take_due(135, reschedule(10));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{105, 115, 125, 135}));
  EXPECT_TRUE(wheel.empty());

  Event late{2};
  wheel.add(late, 120);  // already past: waits for the next take
  wheel.remove(late);
  bool taken = false;
  wheel.take_due(140, [&](Event&) { taken = true; });
  EXPECT_FALSE(taken);
}

}  // namespace
}  // namespace boomgrid::room
