// Badge buckets and their release, the popup queue on the manual clock, and
// the pages of a list.
#include "client/meta/badge_counting.h"

#include <gtest/gtest.h>

namespace boomgrid::testing {
namespace {

// These tests pin down three pieces of meta logic that need no rig or screen. Named triggers are
// counted into buckets until a release hands them over and empties them. Gained badges wait in a
// bounded queue, which is stepped with a time passed in by the caller and answers with what to
// open or close. A page window turns a list size, a page size and a page counted from 0 into the
// range to show and the buttons to offer.
TEST(BadgeBuckets, ThreeBombsAndADeathAreTwoBucketsInFirstCountedOrder) {
  BadgeBuckets buckets;
  for (const char* name : {"bombs_placed", "bombs_placed", "death", "bombs_placed"}) buckets.trigger(name);
  buckets.trigger("matches_played");
  // The last bombs_placed comes after death but joins the bucket already there, so it does not
  // change the order.
  EXPECT_EQ(buckets.release(),
            (std::vector<BadgeBucket>{{"bombs_placed", 3}, {"death", 1}, {"matches_played", 1}}));
  EXPECT_TRUE(buckets.release().empty());
}

TEST(BadgeBuckets, NamesCompareAsTextSoSimilarNamesStayApart) {
  BadgeBuckets buckets;
  buckets.trigger("kill");
  buckets.trigger("Kill");
  buckets.trigger("kill ");
  EXPECT_EQ(buckets.buckets().size(), 3U);
}

TEST(BadgePopupQueue, FiveInOneBurstGiveFourPopupsFiveSecondsEachInArrivalOrder) {
  BadgePopupQueue queue;
  for (int id = 1; id <= 5; ++id) {
    // No frame has run yet, so nothing has left the queue: four wait and the fifth is refused.
    const bool queued = queue.gained({"badge " + std::to_string(id), "img" + std::to_string(id), std::to_string(id)});
    EXPECT_EQ(queued, id <= 4) << id;
  }
  std::vector<std::pair<int64_t, std::string>> opened;
  int closes_without_open = 0;
  // Steps of 50 ms land exactly on each 5000 ms boundary, so the opening times can be compared as
  // equal.
  for (int64_t now = 1000; now <= 30000; now += 50) {
    BadgePopupQueue::Step step = queue.frame(now);
    if (step.open) opened.emplace_back(now, step.open->badge_id);
    // When another badge waits, its opening comes in the step that ends the one before. A close
    // alone means that nothing follows.
    if (step.close_current && !step.open) ++closes_without_open;
  }
  EXPECT_EQ(opened, (std::vector<std::pair<int64_t, std::string>>{{1000, "1"}, {6000, "2"}, {11000, "3"}, {16000, "4"}}));
  EXPECT_GT(closes_without_open, 0);
  EXPECT_TRUE(queue.waiting().empty());
}

TEST(BadgePopupQueue, ABadgeEarnedWhileOneShowsFollowsOnceItsTimeHasPassed) {
  BadgePopupQueue queue;
  queue.gained({"a", "ia", "1"});
  ASSERT_TRUE(queue.frame(0).open.has_value());
  queue.gained({"b", "ib", "2"});
  EXPECT_FALSE(queue.frame(4999).close_current);
  const auto step = queue.frame(5000);
  ASSERT_TRUE(step.open.has_value());
  EXPECT_EQ(step.open->badge_id, "2");
}

struct PageCase {
  size_t size;
  int64_t page;
  // In the order used below: first index, one past the last index, up button, down button.
  PageWindow window;
};

TEST(PageWindow, TwelvePerPage) {
  const PageCase cases[] = {
      {13, 0, {0, 12, false, true}},  // 13 badges: page 0 has only the down button
      {13, 1, {12, 13, true, false}},  // page 1 shows one, only the up button
      {0, 0, {0, 0, false, false}},   // an empty list: no buttons, nothing shown
      {12, 0, {0, 12, false, false}},
      {24, 1, {12, 24, true, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(page_window(c.size, 12, c.page), c.window) << c.size << "/" << c.page;
}

TEST(PageWindow, FourOffersPerStorePage) {
  // The store counts its pages from 1; page_window from 0.
  EXPECT_EQ(page_window(5, 4, 0), (PageWindow{0, 4, false, true}));
  // Page 1 starts at 1 * 4 = 4 and is cut at the list's end, 5 instead of 8.
  EXPECT_EQ(page_window(5, 4, 1), (PageWindow{4, 5, true, false}));
  EXPECT_EQ(page_window(4, 4, 0), (PageWindow{0, 4, false, false}));
}

}  // namespace
}  // namespace boomgrid::testing
