// Screens drawn by the headless display, as a player would see them; the
// pictures are kept under the build folder's screenshots/ for a look.
#include <gtest/gtest.h>

#include "client/platform/render/headless_display.h"
#include "client/shell/tests/shell_harness.h"
#include "client/web/client_config.h"

namespace boomgrid::testing {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb rgb_at(HeadlessDisplay& display, int x, int y) {
  const uint32_t p = display.pixel(x, y);
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

TEST(Screenshot, ErrorPopupOnTheStartScreen) {
  HeadlessDisplay display;
  SymbolLibrary symbols(&display.images(), &display.fonts());
  ASSERT_EQ(symbols.load_folder(std::string(BOOMGRID_ASSETS_DIR) + "/layouts"), std::nullopt);
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root(), &display.images(), &display.fonts(), &symbols);
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::start_screen, 20000));
  ASSERT_TRUE(h.tap("button_lan_english"));
  h.game().pop_error(kClientConfigUnreachableText);
  display.render(h.stage());
  std::filesystem::create_directories(BOOMGRID_SCREENSHOTS);
  EXPECT_TRUE(display.save_png(std::string(BOOMGRID_SCREENSHOTS) + "/error_popup.png"));

  // The OK button is the primary green, its label drawn over it.
  const Rgb ok = rgb_at(display, 310, 300);
  EXPECT_GT(ok.g, 150);
  EXPECT_LT(ok.r, 140);
  // The screen beneath is dimmed.
  const Rgb corner = rgb_at(display, 20, 440);
  EXPECT_LT(corner.r + corner.g + corner.b, 3 * 200);
}

}  // namespace
}  // namespace boomgrid::testing
