/*
 * Checks FontLibrary's widths and line height against Arial's proportions, and the estimate it
 * gives when the font files cannot be opened.
 */
#include <gtest/gtest.h>

#include "client/platform/render/font_library.h"

namespace boomgrid {
namespace {

// Liberation Sans is Arial's metric twin: "Hello" at 15 px is 2.28 em wide.
TEST(Fonts, WidthsFollowArialMetrics) {
  FontLibrary fonts;
  TextFormat format;
  format.size = 15;
  EXPECT_NEAR(fonts.width(format, "Hello"), 34.2, 2);
  // 1.15 times the size: 15 * 1.15 = 17.25.
  EXPECT_NEAR(fonts.line_height(format), 17.25, 1.5);
  TextFormat bold = format;
  bold.bold = true;
  EXPECT_GT(fonts.width(bold, "Hello"), fonts.width(format, "Hello"));
  TextFormat large = format;
  large.size = 30;
  // Widths at real pixel sizes need not double exactly, hence the tolerance.
  EXPECT_NEAR(fonts.width(large, "Hello"), 2 * fonts.width(format, "Hello"), 2);
  EXPECT_FLOAT_EQ(fonts.width(format, ""), 0);
  EXPECT_GT(fonts.width(format, "G\xc3\xbc\xc3\xa7l\xc3\xbc"), 20);  // Turkish and German letters
}

TEST(Fonts, AMissingFaceFallsBackToAnEstimate) {
  FontLibrary fonts({"/nonexistent/regular.ttf", "/nonexistent/bold.ttf"});
  TextFormat format;
  format.size = 10;
  // Four letters at 0.55 of the size each: 4 * 10 * 0.55 = 22.
  EXPECT_NEAR(fonts.width(format, "abcd"), 22, 0.01);
  EXPECT_FALSE(fonts.available());
}

}  // namespace
}  // namespace boomgrid
