/*
 * Renders small stages off-screen and checks single pixels for opacity, anti-aliasing, scaling,
 * rotation, text, clipping, stacking and PNG output; a last test checks the letterbox arithmetic
 * alone. Scene joins a display with a stage that uses its images and fonts. A test adds objects,
 * renders, then reads pixels, so a change to the scene needs another render before it can be seen.
 * Colours are compared with a tolerance that absorbs rounding in the blending.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/render/headless_display.h"
#include "test_pictures.h"

namespace boomgrid {
namespace {

using testing::blue;
using testing::green;
using testing::red;

// The display must be declared before the stage: members are built in that order, and the stage's
// initialiser already uses the display's images and fonts.
struct Scene {
  explicit Scene(float scale = 1) : display({testing::make_picture_folder(), {}, scale, {}}) {}
  HeadlessDisplay display;
  Stage stage{display.images(), nullptr, &display.fonts()};

  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> object, DisplayObject* parent = nullptr) {
    (parent ? *parent : stage.root()).add_child(object);
    // Handing back the same pointer, with its own type, lets a test adjust the object after it has
    // joined the tree.
    return object;
  }
  uint32_t at(int x, int y) {
    display.render(stage);
    return display.pixel(x, y);
  }
};

std::shared_ptr<Shape> rect(float x, float y, float w, float h, Color fill) {
  auto s = std::make_shared<Shape>();
  s->x = x;
  s->y = y;
  s->w = w;
  s->h = h;
  s->fill = fill;
  return s;
}

std::shared_ptr<Bitmap> bitmap(const char* image, float x, float y) {
  auto b = std::make_shared<Bitmap>("", image);
  b->x = x;
  b->y = y;
  return b;
}

// A failure is reported at the lines in here, so what tells which check of the test it was.
void expect_colour(uint32_t pixel, int r, int g, int b, const char* what, int tolerance = 3) {
  EXPECT_NEAR(red(pixel), r, tolerance) << what;
  EXPECT_NEAR(green(pixel), g, tolerance) << what;
  EXPECT_NEAR(blue(pixel), b, tolerance) << what;
}

TEST(HeadlessRender, OpacityBlendsOverWhatIsBeneath) {
  Scene s;
  s.add(rect(10, 10, 50, 30, 0xff0000));
  s.add(rect(100, 10, 40, 40, 0x0000ff))->alpha = 0.5f;
  s.add(bitmap("sprites/half", 200, 10));
  auto faded = s.add(std::make_shared<DisplayObject>("faded"));
  faded->alpha = 0.5f;
  s.add(bitmap("sprites/half", 250, 10), faded.get());

  s.display.render(s.stage);
  expect_colour(s.display.pixel(20, 20), 255, 0, 0, "opaque rectangle");
  expect_colour(s.display.pixel(5, 5), 255, 255, 255, "stage background");
  expect_colour(s.display.pixel(120, 30), 127, 127, 255, "half-transparent rectangle");
  expect_colour(s.display.pixel(205, 15), 127, 127, 255, "half-transparent picture");
  // The picture's own half alpha times the parent's 0.5 is 0.25, which leaves 0.75 of the white
  // stage: 255 * 0.75 = 191.
  expect_colour(s.display.pixel(255, 15), 191, 191, 255, "opacity multiplies down the tree");
}

// Counts the pixels of a corner that are neither paper nor ink.
int partly_covered(HeadlessDisplay& display, int x0, int y0, int size) {
  int count = 0;
  for (int y = y0; y < y0 + size; ++y) {
    for (int x = x0; x < x0 + size; ++x) {
      const int v = red(display.pixel(x, y));
      // The margins at both ends let nearly white and nearly black pixels count as plain paper or
      // ink.
      if (v > 20 && v < 235) ++count;
    }
  }
  return count;
}

TEST(HeadlessRender, QualityTurnsAntialiasingOnAndOff) {
  Scene s;
  auto round = s.add(rect(10, 10, 60, 40, 0x000000));
  // The colour is black on a white stage, so a pixel's grey level shows directly how much of it is
  // covered.
  round->kind = Shape::Kind::rounded_rect;
  round->corner_radius = 12;
  auto disc = s.add(rect(100, 10, 40, 40, 0x000000));
  disc->kind = Shape::Kind::ellipse;

  s.stage.set_quality("MEDIUM");
  s.display.render(s.stage);
  EXPECT_GT(partly_covered(s.display, 10, 10, 12), 4);
  EXPECT_GT(partly_covered(s.display, 100, 10, 20), 4);
  // The centre of this pixel is 10.5 from the corner's arc centre on both axes, about 14.8 away,
  // beyond the radius of 12.
  expect_colour(s.display.pixel(11, 11), 255, 255, 255, "outside the rounded corner");
  expect_colour(s.display.pixel(40, 30), 0, 0, 0, "inside");

  s.stage.set_quality("LOW");
  s.display.render(s.stage);
  // Without anti-aliasing coverage is either 0 or 1, so no grey may remain on the curves.
  EXPECT_EQ(partly_covered(s.display, 10, 10, 12), 0);
  EXPECT_EQ(partly_covered(s.display, 100, 10, 20), 0);
}

TEST(HeadlessRender, TheArenaDrawsItsSpritesAtItsScale) {
  Scene s;
  auto arena = s.add(std::make_shared<DisplayObject>("bg"));
  arena->x = 78;
  arena->y = 23;
  arena->scale_x = arena->scale_y = 0.85f;
  for (int column = 0; column < 3; ++column) s.add(bitmap("sprites/ball", 40.0f * column, 0), arena.get());

  s.display.render(s.stage);
  for (int column = 0; column < 3; ++column) {
    // A 40-pixel ball at 0.85 covers 34 pixels, so centres lie 17 in from the arena's left edge
    // and 34 apart: 95, 129 and 163.
    const int centre_x = 78 + 17 + 34 * column;
    expect_colour(s.display.pixel(centre_x, 23 + 17), 255, 32, 32, "ball centre");
    expect_colour(s.display.pixel(centre_x, 23 + 33), 255, 255, 255, "below the disc, inside its square");
  }
  expect_colour(s.display.pixel(78 + 34 * 3 + 2, 40), 255, 255, 255, "after the last");
  const auto before = s.display.renderer().cache_stats().made;
  s.display.render(s.stage);
  EXPECT_EQ(s.display.renderer().cache_stats().made, before);  // the scaled picture is reused
}

TEST(HeadlessRender, RotatedObjectsTurnAroundTheirOrigin) {
  Scene s;
  // With y pointing down, a quarter turn takes local (40, 0) to (0, 40) and local (0, 10) to (-10,
  // 0).
  s.add(rect(300, 100, 40, 10, 0xff0000))->rotation = 90;  // now from x 290 to 300, y 100 to 140
  s.display.render(s.stage);
  expect_colour(s.display.pixel(295, 130), 255, 0, 0, "turned down");
  expect_colour(s.display.pixel(320, 105), 255, 255, 255, "where it lay before turning");
}

TEST(HeadlessRender, TextIsDrawnInsideItsBox) {
  Scene s;
  auto label = s.add(std::make_shared<TextField>("txt_title"));
  label->x = 10;
  label->y = 100;
  label->w = 300;
  label->h = 30;
  label->format.size = 20;
  label->format.bold = true;
  label->set_text("Boomgrid");
  const float width = label->text_width();
  // Bounds the width first, because the loop below uses it to separate ink from stray pixels.
  ASSERT_GT(width, 60);
  ASSERT_LT(width, 120);

  s.display.render(s.stage);
  int ink = 0, solid = 0, outside = 0;
  for (int y = 100; y < 130; ++y) {
    for (int x = 10; x < 310; ++x) {
      const int v = red(s.display.pixel(x, y));
      // The text starts 2 pixels inside the label's left edge at 10; the extra pixel on the right
      // allows for rounding of the width.
      const bool inside = x >= 12 && x <= 12 + static_cast<int>(width) + 1;
      if (v < 128) (inside ? ink : outside)++;
      if (v < 40) ++solid;
    }
  }
  EXPECT_GT(ink, 100);
  EXPECT_GT(solid, 50);  // crisp strokes, not a grey smear
  EXPECT_EQ(outside, 0);
}

TEST(HeadlessRender, ScrollPanesClipTheirContent) {
  Scene s;
  auto pane = s.add(std::make_shared<ScrollPane>("pane"));
  pane->x = 400;
  pane->y = 100;
  pane->w = 100;
  pane->h = 50;
  // The content is four times as tall as the pane, so only the clip keeps the pixel at y 170
  // white.
  pane->content().add_child(rect(0, 0, 100, 200, 0x00c000));
  s.display.render(s.stage);
  expect_colour(s.display.pixel(450, 120), 0, 192, 0, "inside the pane");
  expect_colour(s.display.pixel(450, 170), 255, 255, 255, "below the pane");
  // An empty clip must hide the content, not lift the clipping.
  pane->h = 0;
  s.display.render(s.stage);
  expect_colour(s.display.pixel(450, 120), 255, 255, 255, "a pane of no height shows nothing");
}

TEST(HeadlessRender, AnOpenComboListCoversLaterObjects) {
  Scene s;
  auto combo = s.add(std::make_shared<ComboBox>("combo"));
  combo->x = 10;
  combo->y = 300;
  combo->set_items({{"On", "1"}, {"Off", "0"}});
  combo->select(0);
  // Added after the combo, so in plain child order it would paint over the open list.
  s.add(rect(0, 330, 735, 120, 0xff0000));
  combo->open();
  s.display.render(s.stage);
  expect_colour(s.display.pixel(140, 340), 207, 227, 255, "the selected row", 6);
  expect_colour(s.display.pixel(300, 340), 255, 0, 0, "beside the list");
}

// Pixels are read in output coordinates: (40, 40) is stage (20, 20), within the rectangle, while x
// 130 is stage 65, past its right edge at 60.
TEST(HeadlessRender, AScaledOutputKeepsTheStageProportions) {
  Scene s(2);
  s.add(rect(10, 10, 50, 30, 0xff0000));
  s.display.render(s.stage);
  EXPECT_EQ(s.display.surface()->w, 1470);
  expect_colour(s.display.pixel(40, 40), 255, 0, 0, "inside, doubled");
  expect_colour(s.display.pixel(130, 40), 255, 255, 255, "outside, doubled");
}

TEST(HeadlessRender, AScreenFromALayoutFileSavesAsPng) {
  Scene s;
  SymbolLibrary library(&s.display.images(), &s.display.fonts());
  // The folder loader returns an error if there is one, so nullopt means success.
  ASSERT_EQ(library.load_folder(BOOMGRID_TEST_LAYOUTS), std::nullopt);
  DisplayPtr screen = library.create("test_screen");
  ASSERT_TRUE(screen);
  s.stage.root().add_child(screen);
  s.display.render(s.stage);
  expect_colour(s.display.pixel(5, 445), 0x10, 0x1c, 0x2e, "background gradient, bottom", 8);
  expect_colour(s.display.pixel(325, 330), 0x2e, 0x8b, 0xff, "the button's face");

  // The process id keeps test runs going on at the same time from writing to the same file.
  const auto path = std::filesystem::temp_directory_path() / ("layout_shot_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(s.display.save_png(path.string()));
  // Reading the file back through SDL_image checks that it is a real picture of the stage's size,
  // not just that saving reported success.
  sdl::SurfacePtr saved(IMG_Load(path.c_str()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->w, 735);
  EXPECT_EQ(saved->h, 450);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace boomgrid

namespace boomgrid {
namespace {

TEST(HeadlessRender, LetterboxingCentresTheStage) {
  Scene s;
  SdlRenderer& r = s.display.renderer();
  // The spare width is 265, half of it 132.5, and the offset is rounded down to 132.
  r.fit_view(1000, 450);  // wider than the stage: bars left and right
  EXPECT_FLOAT_EQ(r.view_scale(), 1);
  EXPECT_EQ(r.stage_rect().x, 132);
  const Point p = r.to_stage(132 + 10, 20);
  EXPECT_FLOAT_EQ(p.x, 10);
  // Width limits the scale to 1, leaving 450 spare rows: 225 above and 225 below.
  r.fit_view(735, 900);  // taller: bars above and below
  EXPECT_EQ(r.stage_rect().y, 225);
  // Both ratios are 2, so there are no bars and output 40 is stage 20.
  r.fit_view(1470, 900);
  EXPECT_FLOAT_EQ(r.view_scale(), 2);
  EXPECT_FLOAT_EQ(r.to_stage(40, 40).x, 20);
}

}  // namespace
}  // namespace boomgrid
