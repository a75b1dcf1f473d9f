// The high-score list texts, and the panel that shows them in place of the
// room list box.
#include "client/meta/highscore_text.h"

#include <gtest/gtest.h>

namespace boomgrid::testing {
namespace {

// The tests build service answers as form fields and compare the whole text made from them. The
// helper numbers its fields from 0 with falling scores, and it can leave out the count, on which
// the formatter relies to know how many entries to read.
FormFields scores(int count, bool with_count = true) {
  FormFields answer;
  if (with_count) answer.set("score_cnt", count);
  for (int i = 0; i < count; ++i) {
    answer.set("username_" + std::to_string(i), "player" + std::to_string(i));
    answer.set("score_" + std::to_string(i), 1000 - i);
  }
  return answer;
}

TEST(HighscoreText, FortyFiveEntriesShowThirtyLinesNumberedOneToThirty) {
  const std::string text = highscore_list_text(scores(45));
  size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 30U);
  EXPECT_TRUE(text.starts_with("1- player0 / 1000\n2- player1 / 999\n"));
  EXPECT_TRUE(text.ends_with("30- player29 / 971\n"));
  EXPECT_EQ(text.find("player30"), std::string::npos);
}

TEST(HighscoreText, EveryLineEndsWithABreakTheLastOneIncluded) {
  EXPECT_EQ(highscore_list_text(scores(2)), "1- player0 / 1000\n2- player1 / 999\n");
}

TEST(HighscoreText, NoCountZeroOrJunkGivesAnEmptyList) {
  // The three entries are there, but without a count none is read.
  EXPECT_EQ(highscore_list_text(scores(3, false)), "");
  EXPECT_EQ(highscore_list_text(scores(0)), "");
  FormFields junk = scores(2);
  junk.set("score_cnt", "lots");
  EXPECT_EQ(highscore_list_text(junk), "");
  junk.set("score_cnt", "-4");
  EXPECT_EQ(highscore_list_text(junk), "");
}

TEST(HighscoreText, TheServicesOrderStaysAndMissingFieldsStayEmpty) {
  FormFields answer{{"score_cnt", "2"}, {"username_0", "zed"}, {"score_0", "5"}, {"score_1", "90"}};
  // The higher score stays second because nothing is sorted. The missing name leaves its place
  // empty, hence the two spaces after the dash.
  EXPECT_EQ(highscore_list_text(answer), "1- zed / 5\n2-  / 90\n");
}

}  // namespace
}  // namespace boomgrid::testing
