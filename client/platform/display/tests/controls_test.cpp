/*
 * Drives the combo box, scroll pane and image holder through a real Stage, mostly by feeding it
 * touches and wheel turns in stage coordinates and then reading the control's state. Two fixtures
 * put a control of round sizes on the stage, so the expected numbers can be worked out by hand.
 * The image tests build their own Stage instead, because they need a loader that answers when told
 * to, or no loader at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "fakes.h"

namespace boomgrid {
namespace {

using testing::make;

void tap(Stage& stage, Point p) {
  stage.touch_begin(0, p);
  stage.touch_end(0, p);
}

struct ComboFixture : testing::StageFixture {
  // On the stage the box covers x 100 to 200 and y 50 to 70, so the open list's three 30 px rows
  // cover y 70 to 160.
  std::shared_ptr<ComboBox> combo = make<ComboBox>("player_limit_combo", 100, 50);
  int changes = 0;
  ComboFixture() {
    combo->w = 100;
    combo->h = 20;
    combo->row_height = 30;
    combo->set_items({{"4", "4"}, {"3", "3"}, {"2", "2"}});
    combo->select(0);
    // Counts only what the player picks: select() from code leaves the count alone.
    combo->on_change = [this] { ++changes; };
    stage.root().add_child(combo);
  }
};

TEST(ComboBoxTest, TapOpensAndTappingARowSelectsIt) {
  ComboFixture f;
  tap(f.stage, {150, 60});
  ASSERT_TRUE(f.combo->is_open());
  EXPECT_EQ(f.stage.open_combo(), f.combo.get());
  tap(f.stage, {150, 70 + 30 + 5});  // second row: rows start below the box at y 70
  EXPECT_FALSE(f.combo->is_open());
  EXPECT_EQ(f.combo->selected_index, 1);
  EXPECT_EQ(f.combo->selected()->value, "3");
  EXPECT_EQ(f.changes, 1);
}

TEST(ComboBoxTest, ALabelWiderThanTheBoxReadsCutWithAnEllipsis) {
  ComboFixture f;  // 100 wide: 70 px of text left of the arrow, 7.5 px a character
  EXPECT_EQ(f.combo->shown_label(), "4");
  f.combo->add_item("Waiting for player...", "0");
  f.combo->select(3);
  // Nine characters fit in 70 px, and "Waiting " plus the ellipsis is nine, yet the space before
  // the ellipsis is dropped.
  EXPECT_EQ(f.combo->shown_label(), "Waiting\u2026");
  EXPECT_EQ(f.combo->selected()->label, "Waiting for player...");  // the item itself keeps its whole label
  f.combo->select(-1);
  EXPECT_EQ(f.combo->shown_label(), "");
}

TEST(ComboBoxTest, TheOpenListIsAboveEverythingElse) {
  ComboFixture f;
  auto cover = make<DisplayObject>("cover");
  auto s = make<Shape>("");
  s->w = 735;
  s->h = 450;
  cover->add_child(s);
  tap(f.stage, {150, 60});
  f.stage.root().add_child(cover);  // drawn after the combo box
  // Inside the third row, y 130 to 160. The cover was added later and lies there too, but the open
  // list wins.
  EXPECT_EQ(f.stage.hit_test({150, 135}), f.combo.get());
  EXPECT_EQ(f.stage.hit_test({600, 60}), cover.get());
  f.combo->close();
  EXPECT_EQ(f.stage.hit_test({150, 135}), cover.get());
}

TEST(ComboBoxTest, TouchingElsewhereClosesWithoutAChange) {
  ComboFixture f;
  tap(f.stage, {150, 60});
  tap(f.stage, {600, 400});
  EXPECT_FALSE(f.combo->is_open());
  EXPECT_EQ(f.combo->selected_index, 0);
  EXPECT_EQ(f.changes, 0);
}

TEST(ComboBoxTest, SelectingByCodeIsNoChangeByThePlayer) {
  ComboFixture f;
  f.combo->select(2);
  f.combo->select(7);
  // Index 7 is beyond the three items, so it leaves nothing selected instead of keeping row 2.
  EXPECT_EQ(f.combo->selected(), nullptr);
  EXPECT_EQ(f.changes, 0);
}

TEST(ComboBoxTest, NearTheBottomTheListOpensUpwards) {
  ComboFixture f;
  f.combo->y = 400;
  f.combo->open();
  // Relative to the box: below it the list would reach 400 + 20 + 90 = 510, so it ends at the
  // box's top edge instead. Row 0 stays uppermost, which is why -85 falls in it.
  EXPECT_FLOAT_EQ(f.combo->list_rect().y, -90);
  EXPECT_EQ(f.combo->item_at({10, -85}), 0);
  // Moved while still open: the side is worked out afresh from the box's position.
  f.combo->y = 50;
  EXPECT_FLOAT_EQ(f.combo->list_rect().y, 20);
}

struct PaneFixture : testing::StageFixture {
  std::shared_ptr<ScrollPane> pane = make<ScrollPane>("lx_room_item_scroll_pane", 10, 120);
  std::shared_ptr<DisplayObject> holder = make("lx_room_item_holder");
  std::vector<std::string> taps;
  PaneFixture() {
    pane->w = 715;
    pane->h = 270;
    for (int i = 0; i < 10; ++i) {  // ten rows of 50: 500 high
      auto item = make("item" + std::to_string(i), 0, 50.0f * i);
      auto s = make<Shape>("");
      s->w = 700;
      s->h = 50;
      item->add_child(s);
      // Captures the fixture's address, so a PaneFixture must stay where it was built.
      item->on_release = [this, i](TouchEvent&) { taps.push_back("item" + std::to_string(i)); };
      holder->add_child(item);
    }
    pane->set_content(holder);
    stage.root().add_child(pane);
  }
};

TEST(ScrollPaneTest, ScrollingIsClampedToTheContent) {
  PaneFixture f;
  // 500 of rows less the 270 shown.
  EXPECT_FLOAT_EQ(f.pane->max_scroll_y(), 230);
  f.pane->set_scroll_y(1000);
  EXPECT_FLOAT_EQ(f.pane->scroll_y, 230);
  EXPECT_FLOAT_EQ(f.holder->y, -230);
  f.pane->set_scroll_y(-5);
  EXPECT_FLOAT_EQ(f.pane->scroll_y, 0);
  // Leaves 450 of rows, so the furthest scroll drops to 450 - 270 = 180.
  f.holder->remove_child(*f.holder->child_at(9));
  f.pane->set_scroll_y(400);
  f.pane->refresh();
  EXPECT_FLOAT_EQ(f.pane->scroll_y, 180);
}

TEST(ScrollPaneTest, ContentOutsideThePaneIsNotTouched) {
  PaneFixture f;
  EXPECT_EQ(f.stage.hit_test({50, 125})->name, "item0");
  EXPECT_EQ(f.stage.hit_test({50, 120 + 275}), nullptr);  // item5 lies there, clipped away
}

TEST(ScrollPaneTest, DraggingScrollsAndIsNoTap) {
  PaneFixture f;
  f.stage.touch_begin(0, {50, 300});
  f.stage.touch_move(0, {50, 260});
  f.stage.touch_move(0, {50, 200});
  // The whole 100 px from the touch's start counts, the first 40 included.
  EXPECT_FLOAT_EQ(f.pane->scroll_y, 100);
  f.stage.touch_end(0, {50, 200});
  EXPECT_TRUE(f.taps.empty());

  // 5 px into the pane plus 100 scrolled is 105, in the row from 100 to 150.
  tap(f.stage, {50, 125});  // row 2 is now at the top
  f.stage.touch_begin(0, {50, 125});
  f.stage.touch_move(0, {50, 130});  // a wobble is still a tap
  f.stage.touch_end(0, {50, 130});
  EXPECT_EQ(f.taps, (std::vector<std::string>{"item2", "item2"}));
  EXPECT_FLOAT_EQ(f.pane->scroll_y, 100);
}

TEST(ScrollPaneTest, TheWheelScrollsThePaneUnderThePoint) {
  PaneFixture f;
  f.stage.wheel({50, 200}, -2);
  // Two notches at 40 px each; a negative delta scrolls down.
  EXPECT_FLOAT_EQ(f.pane->scroll_y, 80);
  f.stage.wheel({50, 20}, -2);  // outside the pane
  EXPECT_FLOAT_EQ(f.pane->scroll_y, 80);
}

// Records fetches and answers them when the test says so.
class ManualLoader : public RemoteImageLoader {
 public:
  explicit ManualLoader(testing::FakeCatalog& catalog) : catalog_(catalog) {}
  // In order of asking; entries stay after their answer, so an index keeps its meaning.
  std::vector<std::pair<std::string, std::function<void(bool)>>> asked;
  void fetch(const std::string& url, std::function<void(bool)> done) override { asked.emplace_back(url, std::move(done)); }
  void answer(size_t i, bool ok) {
    // The picture must be in the catalog before the callback runs, so that its size can be found.
    // FakeCatalog makes 20 bytes a 20 by 20 picture.
    if (ok) (void)catalog_.add_encoded(asked[i].first, std::string(20, 'x'));
    asked[i].second(ok);
  }

 private:
  testing::FakeCatalog& catalog_;
};

TEST(ImageHolderTest, LoadsWhenItReachesTheStageAndIgnoresStaleAnswers) {
  testing::FakeCatalog catalog;
  ManualLoader loader(catalog);
  Stage stage(catalog, &loader);
  auto flag = make<ImageHolder>("flag_obj");
  std::vector<bool> results;
  flag->load("http://host/img/flag/de.png", [&](bool ok) { results.push_back(ok); });
  // Off the stage there is no loader to ask; joining the stage starts the fetch.
  EXPECT_TRUE(loader.asked.empty());
  stage.root().add_child(flag);
  ASSERT_EQ(loader.asked.size(), 1u);

  flag->load("http://host/img/flag/tr.png", [&](bool ok) { results.push_back(ok); });
  loader.answer(0, true);  // the first picture, no longer wanted
  // The replaced request's callback is dropped altogether, not called with false.
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(flag->loaded());
  loader.answer(1, true);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(flag->loaded());
  EXPECT_FLOAT_EQ(flag->width(), 20);

  // A size set by hand overrides the picture's own 20.
  flag->w = 10;
  flag->h = 5;
  EXPECT_FLOAT_EQ(flag->width(), 10);
  flag->unload();
  EXPECT_FALSE(flag->loaded());
}

TEST(ImageHolderTest, AFailedOrImpossibleLoadReportsFalse) {
  testing::FakeCatalog catalog;
  Stage stage(catalog, nullptr);
  auto badge = make<ImageHolder>("badge");
  stage.root().add_child(badge);
  // Starts true, so the check fails unless the callback has already run, with false, inside
  // load().
  bool result = true;
  badge->load("http://host/badge_image.php?img=3", [&](bool ok) { result = ok; });
  EXPECT_FALSE(result);
  EXPECT_FALSE(badge->loaded());
}

}  // namespace
}  // namespace boomgrid
