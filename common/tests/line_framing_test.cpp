/*
 * Checks that lines are put together across separate arrivals, with an unfinished rest kept as
 * pending, and that a line over the limit is dropped alone.
 */
#include "common/line_framing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace boomgrid;

TEST(LineFramer, SplitsAcrossArrivals) {
  LineFramer framer;
  std::vector<std::string> lines;
  auto collect = [&](std::string_view l) { lines.emplace_back(l); };
  framer.feed("R?\nOK ", collect);
  framer.feed("2\n\nJ 1 5 Red Fox\npartial", collect);
  EXPECT_EQ(lines, (std::vector<std::string>{"R?", "OK 2", "", "J 1 5 Red Fox"}));
  EXPECT_EQ(framer.pending(), "partial");
}

TEST(LineFramer, OverlongLineIsDroppedNotItsNeighbours) {
  LineFramer framer(8);
  std::vector<std::string> lines;
  auto collect = [&](std::string_view l) { lines.emplace_back(l); };
  EXPECT_EQ(framer.feed("short\n0123456789", collect), LineFramer::Result::too_long);
  // The "abc" still belongs to the overlong line, so it is dropped up to its line feed and only
  // "next" is delivered.
  EXPECT_EQ(framer.feed("abc\nnext\n", collect), LineFramer::Result::ok);
  EXPECT_EQ(lines, (std::vector<std::string>{"short", "next"}));
}
