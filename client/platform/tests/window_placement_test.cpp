#include "client/platform/window_placement.h"

#include <gtest/gtest.h>

#include "client/platform/tests/temp_dir.h"

namespace boomgrid {
namespace {

TEST(WindowPlacement, TheLargestWholeStageMultipleInEightyPercentOfTheDesktop) {
  struct Case {
    int desktop_w, desktop_h, multiple;
  };
  const Case cases[] = {
      {1024, 768, 1},   // 819 x 614 holds 1x only
      {1920, 1080, 1},  // 1536 x 864: 2x would need 900 high
      {1920, 1200, 2},  // 1536 x 960 holds 1470 x 900
      {2560, 1440, 2},  // 2048 x 1152: 3x would need 2205 wide
      {3840, 2160, 3},  // 3072 x 1728: 4x would need 1800 high
      {800, 600, 1},    // smaller than the stage: still 1x
  };
  for (const Case& c : cases)
    EXPECT_EQ(whole_stage_multiple(c.desktop_w, c.desktop_h), c.multiple) << c.desktop_w << "x" << c.desktop_h;
  EXPECT_EQ(whole_stage_multiple(1838, 1125), 2);  // exactly 80 % of the desktop
  EXPECT_EQ(whole_stage_multiple(1837, 1125), 1);
}

TEST(WindowPlacement, WindowSizeArgument) {
  EXPECT_EQ(parse_window_size("1470x900"), (std::pair{1470, 900}));
  EXPECT_EQ(parse_window_size("1x1"), (std::pair{1, 1}));
  for (std::string_view bad : {"", "1470", "1470x", "x900", "0x900", "1470x-9", "1470X900", "14.5x900", "99999x900",
                               "1470x900 "})
    EXPECT_EQ(parse_window_size(bad), std::nullopt) << bad;
}

TEST(WindowPlacement, StoredAndReadBackAcrossRuns) {
  testing::TempDir dir;
  {
    SettingsStore store = SettingsStore::open(dir.path(), window_store_name);
    EXPECT_EQ(read_window_placement(store), std::nullopt);  // first run
    WindowPlacement left;
    left.width = 1000;
    left.height = 620;
    left.x = -40;  // a display left of the first one
    left.y = 30;
    left.positioned = true;
    left.fullscreen = true;
    ASSERT_TRUE(write_window_placement(store, left));
  }
  SettingsStore store = SettingsStore::open(dir.path(), window_store_name);
  const std::optional<WindowPlacement> read = read_window_placement(store);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 1000);
  EXPECT_EQ(read->height, 620);
  EXPECT_EQ(read->x, -40);
  EXPECT_EQ(read->y, 30);
  EXPECT_TRUE(read->positioned);
  EXPECT_TRUE(read->fullscreen);

  // A size that cannot be a window is not used; without a position the window is centred.
  ASSERT_TRUE(store.write("window_width", "0"));
  EXPECT_EQ(read_window_placement(store), std::nullopt);
  testing::TempDir other;
  SettingsStore sized = SettingsStore::open(other.path(), window_store_name);
  ASSERT_TRUE(sized.write("window_width", "735"));
  ASSERT_TRUE(sized.write("window_height", "450"));
  const std::optional<WindowPlacement> centred = read_window_placement(sized);
  ASSERT_TRUE(centred);
  EXPECT_FALSE(centred->positioned);
  EXPECT_FALSE(centred->fullscreen);
}

}  // namespace
}  // namespace boomgrid
