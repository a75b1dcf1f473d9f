/*
 * Checks which request numbers a ReplayWindow accepts. feed() carries the window from one number
 * to the next, so a case is a list of numbers beside the list of expected answers.
 */
#include "server/web/api/replay_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace boomgrid::web {
namespace {

// Feeds numbers in order and gives, for each, whether it was accepted.
std::vector<bool> feed(std::int64_t first_used, const std::vector<std::int64_t>& numbers) {
  ReplayWindow window = new_replay_window(first_used);
  std::vector<bool> accepted;
  for (auto n : numbers) {
    auto next = accept_number(window, n);
    accepted.push_back(next.has_value());
    // accept_number returns the window to use next; after a refusal there is none and the old one
    // stays in force.
    if (next) window = *next;
  }
  return accepted;
}

TEST(ReplayWindow, AcceptsEachNumberOnceWithinTheWindow) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> numbers;
    std::vector<bool> accepted;
  };
  // The window spans 64 numbers up to the highest accepted. After 1000 it reaches down to 937, so
  // 937 is accepted and 936 refused.
  const Case cases[] = {
      {"in order", {1, 2, 3}, {true, true, true}},
      {"repeat", {1, 1}, {true, false}},
      {"the session's own start number", {0}, {false}},
      {"out of order", {3, 1, 2, 3, 1}, {true, true, true, false, false}},
      {"gaps are fine", {5, 100, 99, 5}, {true, true, true, false}},
      {"oldest number still inside", {64, 1}, {true, true}},
      {"one past the window", {65, 1}, {true, false}},
      {"big jump clears the past", {1, 1000, 999, 936, 937, 1}, {true, true, true, false, true, false}},
      {"negative numbers before the start", {-5}, {false}},
  };
  for (const Case& c : cases) EXPECT_EQ(feed(0, c.numbers), c.accepted) << c.what;
}

TEST(ReplayWindow, StartNumberAboveZero) {
  // The start number 41 counts as used and 40 lies before it, so both are refused; 42 is the first
  // accepted.
  EXPECT_EQ(feed(41, {41, 42, 40, 43}), (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace boomgrid::web
