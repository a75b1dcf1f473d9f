/*
 * Feeds DigestReferee hand-made reports and checks the verdicts it appends to the caller's vector.
 * The cases cover who is named when digests differ, how long a point stays open for missing
 * players, what happens when too many points are open, and a report with nothing to compare it to.
 * Time is passed in as plain numbers, so no test sleeps.
 */
#include "server/room/digest_referee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boomgrid::room {
namespace {

constexpr std::string_view a = "aaaaaaaaaaaaaaaa";
constexpr std::string_view b = "bbbbbbbbbbbbbbbb";
constexpr std::string_view c = "cccccccccccccccc";

struct Report {
  int slot;
  std::string_view hex;
};

// The verdicts once every report of one point is in, with `seated` players.
std::vector<DigestVerdict> judge(std::initializer_list<Report> reports, int seated) {
  // A fresh referee for each case, so no open point carries over to the next.
  DigestReferee referee;
  std::vector<DigestVerdict> verdicts;
  Millis now = 0;
  // Reports share point 5000 and come 100 ms apart. The verdict is expected from the last report
  // itself, since settle() is not called here.
  for (const Report& r : reports) referee.report(r.slot, {5000, std::string(r.hex)}, seated, now += 100, verdicts);
  return verdicts;
}

TEST(DigestReferee, NamesTheSlotsThatDifferFromTheMajority) {
  struct Case {
    const char* what;
    std::initializer_list<Report> reports;
    bool majority;
    std::vector<int> odd;  // empty: no verdict at all
  };
  // A majority needs more than half: with a, b, a, c, a the three a's outvote slots 2 and 4, while
  // two against two has no majority and names all four slots.
  const Case cases[] = {
      {"all agree", {{1, a}, {2, a}, {3, a}, {4, a}}, true, {}},
      {"one of four differs", {{1, a}, {2, a}, {3, b}, {4, a}}, true, {3}},
      {"the creator differs", {{1, b}, {2, a}, {3, a}}, true, {1}},
      {"two differ, each its own way", {{1, a}, {2, b}, {3, a}, {4, c}, {5, a}}, true, {2, 4}},
      {"two of two differ", {{1, a}, {2, b}}, false, {1, 2}},
      {"an even split", {{1, a}, {2, b}, {3, b}, {4, a}}, false, {1, 2, 3, 4}},
  };
  for (const Case& test : cases) {
    const std::vector<DigestVerdict> verdicts = judge(test.reports, static_cast<int>(test.reports.size()));
    if (test.odd.empty()) {
      EXPECT_TRUE(verdicts.empty()) << test.what;
      continue;
    }
    // An assertion that ends the test, because the lines below index the first verdict.
    ASSERT_EQ(verdicts.size(), 1u) << test.what;
    EXPECT_EQ(verdicts[0].point, 5000) << test.what;
    EXPECT_EQ(verdicts[0].majority, test.majority) << test.what;
    EXPECT_EQ(verdicts[0].odd_slots, test.odd) << test.what;
  }
}

TEST(DigestReferee, WaitsForEverySeatedPlayerOrItsTimeAndHearsEachSlotOnce) {
  DigestReferee referee;
  std::vector<DigestVerdict> verdicts;
  referee.report(1, {5000, std::string(a)}, 4, 0, verdicts);
  referee.report(2, {5000, std::string(a)}, 4, 10, verdicts);
  referee.report(2, {5000, std::string(b)}, 4, 20, verdicts);  // a second word from slot 2 does not count
  referee.report(3, {5000, std::string(b)}, 4, 30, verdicts);
  // The wait runs from the point's first report, at 0: one millisecond short decides nothing, the
  // exact time does. Slots 1 to 3 then stand at a, a, b, so slot 3 is odd; had slot 2's second
  // word counted, b would have won.
  referee.settle(4, DigestReferee::report_wait_ms - 1, verdicts);
  EXPECT_TRUE(verdicts.empty());
  referee.settle(4, DigestReferee::report_wait_ms, verdicts);
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].odd_slots, std::vector<int>{3});
  EXPECT_FALSE(referee.has_open_points());
  // Slot 4's report comes after the verdict: too late to count.
  verdicts.clear();
  referee.report(4, {5000, std::string(c)}, 4, DigestReferee::report_wait_ms + 10, verdicts);
  EXPECT_FALSE(referee.has_open_points());
  EXPECT_TRUE(verdicts.empty());
}

TEST(DigestReferee, KeepsAFewOpenPointsAndDecidesTheOldestToMakeRoom) {
  DigestReferee referee;
  std::vector<DigestVerdict> verdicts;
  // Slot 2 keeps sending a digest of its own while slot 1 waits for nobody
  // else; the seated count says a third player never reports.
  for (int64_t k = 1; k <= static_cast<int64_t>(DigestReferee::open_point_limit) + 2; ++k) {
    referee.report(1, {k * 5000, std::string(a)}, 3, k, verdicts);
    referee.report(2, {k * 5000, std::string(b)}, 3, k, verdicts);
  }
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_EQ(verdicts[0].point, 5000);
  EXPECT_EQ(verdicts[1].point, 10000);
}

TEST(DigestReferee, ALoneReportIsNoVerdict) {
  DigestReferee referee;
  std::vector<DigestVerdict> verdicts;
  referee.report(1, {5000, std::string(a)}, 2, 0, verdicts);
  // The time is up with one of two players heard, and a single digest has nothing to differ from.
  referee.settle(2, DigestReferee::report_wait_ms, verdicts);
  EXPECT_TRUE(verdicts.empty());
}

}  // namespace
}  // namespace boomgrid::room
