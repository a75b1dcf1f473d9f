/*
 * Checks how Stage turns raw touches into press, release, release-outside, over and out calls on
 * display objects. touch_begin finds a target by hit test, and the event rises from it through its
 * parents unless a handler sets stopped; moves and the end are then judged by what was pressed and
 * what lies under the finger. The Menu fixture logs these calls as strings, so a test compares
 * both who was called and in which order. Further tests cover hit-test flags, button frames,
 * separate fingers, stage-wide listeners and input focus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "fakes.h"

namespace boomgrid {
namespace {

using testing::make;

// Gives a clip a touchable area. The shape has no name, and a hit on it is reported with the clip
// that holds it as the target.
std::shared_ptr<Shape> box(float x, float y, float w, float h) {
  auto s = make<Shape>("", x, y);
  s->w = w;
  s->h = h;
  return s;
}

// A menu with two clips made of shapes, and a log of every handler call as
// "<event> <current>/<target>".
struct Menu : testing::StageFixture {
  std::shared_ptr<DisplayObject> menu = make("menu");
  // With the boxes added in the constructor, ok covers x 10 to 90 and cancel 110 to 190, both y 10
  // to 40. So (20, 20) hits ok, (120, 20) hits cancel and (500, 400) neither.
  std::shared_ptr<DisplayObject> ok = make("ok", 10, 10);
  std::shared_ptr<DisplayObject> cancel = make("cancel", 110, 10);
  std::vector<std::string> log;

  Menu() {
    ok->add_child(box(0, 0, 80, 30));
    cancel->add_child(box(0, 0, 80, 30));
    menu->add_child(ok);
    menu->add_child(cancel);
    stage.root().add_child(menu);
    for (DisplayObject* o : {menu.get(), ok.get(), cancel.get()}) listen(*o);
  }
  void listen(DisplayObject& o) {
    auto note = [this](const char* what) {
      // The handlers hold a pointer to this Menu and write to its log, so the Menu must stay in
      // place for as long as touches may arrive.
      return [this, what](TouchEvent& e) { log.push_back(std::string(what) + " " + e.current->name + "/" + e.target->name); };
    };
    o.on_press = note("press");
    o.on_release = note("release");
    o.on_release_outside = note("outside");
    o.on_touch_over = note("over");
    o.on_touch_out = note("out");
  }
  void tap(Point p) {
    stage.touch_begin(0, p);
    stage.touch_end(0, p);
  }
};

TEST(Touch, ATapRisesFromTheTargetThroughItsAncestors) {
  Menu m;
  m.tap({20, 20});
  // The press runs through the whole chain before the release does. The out calls come last,
  // because a lifted finger leaves what it was over.
  EXPECT_EQ(m.log, (std::vector<std::string>{"press ok/ok", "press menu/ok", "release ok/ok", "release menu/ok",
                                             "out ok/ok", "out menu/ok"}));
}

TEST(Touch, AHandlerMayStopTheRise) {
  Menu m;
  // This replaces the logger on ok alone. The menu keeps its own, so the absence of its release
  // entry shows that the event went no further.
  m.ok->on_release = [&](TouchEvent& e) {
    m.log.push_back("release ok (stops)");
    e.stopped = true;
  };
  m.tap({20, 20});
  EXPECT_NE(std::find(m.log.begin(), m.log.end(), "release ok (stops)"), m.log.end());
  EXPECT_EQ(std::find(m.log.begin(), m.log.end(), "release menu/ok"), m.log.end());
}

TEST(Touch, ReleasingElsewhereIsAReleaseOutsideAndNoTap) {
  Menu m;
  m.stage.touch_begin(0, {20, 20});
  // Drops the press entries, so that the log holds just what the end of the touch causes.
  m.log.clear();
  m.stage.touch_end(0, {120, 20});  // over cancel, without having moved there
  // The menu holds both, so it hears a release whose target is itself: no control was tapped.
  // The touch leaves what it was last over.
  EXPECT_EQ(m.log, (std::vector<std::string>{"outside ok/ok", "release menu/menu", "out ok/ok", "out menu/ok"}));
}

TEST(Touch, ReleasingOverNothingIsOutsideForTheWholeChain) {
  Menu m;
  m.stage.touch_begin(0, {20, 20});
  m.log.clear();
  m.stage.touch_end(0, {500, 400});
  // The point lies outside the menu too, so the menu gets the outside call here instead of a
  // release, still with ok as the target.
  EXPECT_EQ(m.log, (std::vector<std::string>{"outside ok/ok", "outside menu/ok", "out ok/ok", "out menu/ok"}));
}

TEST(Touch, MovingAcrossObjectsReportsOverAndOut) {
  Menu m;
  m.stage.touch_begin(0, {20, 20});
  m.log.clear();
  m.stage.touch_move(0, {120, 20});
  // The menu holds both buttons, so the finger has not left it and it hears neither call. The next
  // move leaves the menu as well, and then it gets its out.
  EXPECT_EQ(m.log, (std::vector<std::string>{"out ok/ok", "over cancel/cancel"}));
  m.log.clear();
  m.stage.touch_move(0, {500, 20});
  EXPECT_EQ(m.log, (std::vector<std::string>{"out cancel/cancel", "out menu/cancel"}));
}

TEST(Touch, TouchFlagsChooseTheTarget) {
  struct Case {
    const char* what;
    bool ok_touch_enabled;
    bool menu_touch_children;
    const char* expected;  // name of the hit object, "" for none
  };
  const Case cases[] = {
      {"plain", true, true, "ok"},
      {"ok lets touches through to the menu's own shape below", false, true, "menu"},
      {"menu takes touches for its children", true, false, "menu"},
  };
  for (const Case& c : cases) {
    Menu m;
    // Index 0 puts the background beneath the buttons, so at this point it is hit only if ok lets
    // the touch through. With touch_children off, the touch is reported as one on the menu itself.
    m.menu->add_child_at(box(0, 0, 300, 100), 0);  // the menu's background
    m.ok->touch_enabled = c.ok_touch_enabled;
    m.menu->touch_children = c.menu_touch_children;
    DisplayObject* hit = m.stage.hit_test({20, 20});
    EXPECT_EQ(hit ? hit->name : "", c.expected) << c.what;
  }
}

TEST(Touch, ALabelThatLetsTouchesThroughRevealsTheSiblingBeneath) {
  Menu m;
  auto label = make<TextField>("txt_ok", 10, 10);
  label->w = 80;
  label->h = 30;
  m.menu->add_child(label);  // on top of ok
  // A text field is hit anywhere in its w by h box, even with no text in it, so it covers the
  // button below.
  EXPECT_EQ(m.stage.hit_test({20, 20}), label.get());
  label->touch_enabled = false;
  EXPECT_EQ(m.stage.hit_test({20, 20}), m.ok.get());
}

TEST(Touch, InvisibleAndAbsentObjectsAreNotHit) {
  Menu m;
  m.ok->visible = false;
  EXPECT_EQ(m.stage.hit_test({20, 20}), nullptr);
  m.ok->visible = true;
  m.menu->set_total_frames(2);
  // Being visible is not enough: ok now belongs to frame 2 alone while the menu stands on frame 1.
  m.menu->set_child_frames(*m.ok, 2, 2);
  EXPECT_EQ(m.stage.hit_test({20, 20}), nullptr);
}

TEST(Touch, ButtonsShowTheirDownLookWhilePressedAndIgnoreTouchesWhenDisabled) {
  testing::StageFixture f;
  auto button = make<Button>("button_login", 10, 10);
  button->set_total_frames(3);
  button->add_child(box(0, 0, 50, 20));
  auto label = make<TextField>("txt_login");
  button->add_child(label);
  f.stage.root().add_child(button);
  int releases = 0;
  button->on_release = [&](TouchEvent& e) {
    EXPECT_EQ(e.target, button.get());  // not its label
    ++releases;
  };

  // Frame 3 is the down look and frame 1 the up look. Sliding off restores frame 1 and sliding
  // back brings frame 3 again; the release still counts, since the finger ends on the button it
  // pressed.
  f.stage.touch_begin(0, {15, 15});
  EXPECT_EQ(button->current_frame(), 3);
  f.stage.touch_move(0, {200, 200});
  EXPECT_EQ(button->current_frame(), 1);
  f.stage.touch_move(0, {16, 16});
  EXPECT_EQ(button->current_frame(), 3);
  f.stage.touch_end(0, {16, 16});
  EXPECT_EQ(button->current_frame(), 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(button->label(), label.get());

  // on_release is not called for a disabled button, so the count stays at 1.
  button->enabled = false;
  f.stage.touch_begin(0, {15, 15});
  f.stage.touch_end(0, {15, 15});
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(button->current_frame(), 1);
}

// The joystick and the bomb button are held at once by two fingers.
TEST(Touch, FingersAreTrackedApart) {
  Menu m;
  m.stage.touch_begin(1, {20, 20});
  m.stage.touch_begin(2, {120, 20});
  m.log.clear();
  // The second finger lifts first and its calls go to cancel; finger 1 still has ok as its own
  // press target afterwards.
  m.stage.touch_end(2, {120, 20});
  m.stage.touch_end(1, {20, 20});
  EXPECT_EQ(m.log, (std::vector<std::string>{"release cancel/cancel", "release menu/cancel", "out cancel/cancel",
                                             "out menu/cancel", "release ok/ok", "release menu/ok", "out ok/ok",
                                             "out menu/ok"}));
}

TEST(Touch, AReleaseHandlerMayRemoveWhatWasTapped) {
  Menu m;
  // The menu is detached while its child handles the release, before the event would rise to it.
  // The fixture's pointers keep the objects alive, so this covers a tree that changes in
  // mid-touch, not objects being destroyed.
  m.ok->on_release = [&](TouchEvent&) { m.menu->remove_from_parent(); };
  m.tap({20, 20});
  EXPECT_EQ(m.menu->parent(), nullptr);
  m.tap({20, 20});  // nothing there any more
}

TEST(Touch, StageListenersHearEveryTouch) {
  Menu m;
  std::vector<std::string> heard;
  // The target is null when nothing lies under the finger, hence the check. At the end of a touch
  // it is what lies there then: this touch begins on nothing and ends on ok.
  m.stage.on_touch_begin = [&](TouchEvent& e) { heard.push_back("begin " + (e.target ? e.target->name : "-")); };
  m.stage.on_touch_move = [&](TouchEvent& e) { heard.push_back("move " + std::to_string(int(e.stage_point.y))); };
  m.stage.on_touch_end = [&](TouchEvent& e) { heard.push_back("end " + (e.target ? e.target->name : "-")); };
  m.stage.touch_begin(0, {500, 300});
  m.stage.touch_move(0, {500, 330});
  m.stage.touch_end(0, {20, 20});
  EXPECT_EQ(heard, (std::vector<std::string>{"begin -", "move 330", "end ok"}));
}

TEST(Touch, CancelledTouchEndsAsReleaseOutside) {
  Menu m;
  m.stage.touch_begin(0, {20, 20});
  m.stage.cancel_touch(0);
  m.log.clear();
  // The point is still on ok, where an ordinary touch would end in a release; after cancel_touch
  // the whole chain hears outside instead.
  m.stage.touch_end(0, {20, 20});
  EXPECT_EQ(m.log, (std::vector<std::string>{"outside ok/ok", "outside menu/ok", "out ok/ok", "out menu/ok"}));
}

TEST(Touch, TouchingAnInputFieldFocusesItAndTouchingElsewhereUnfocuses) {
  testing::StageFixture f;
  auto field = make<TextField>("input_user_name", 10, 10);
  field->input = true;
  auto label = make<TextField>("txt_title", 10, 100);
  f.stage.root().add_child(field);
  f.stage.root().add_child(label);
  f.stage.touch_begin(0, {20, 15});
  f.stage.touch_end(0, {20, 15});
  EXPECT_EQ(f.stage.focus(), field.get());
  // Focus already changes when a touch begins, so it is checked here without a touch_end.
  f.stage.touch_begin(0, {20, 105});  // a label is no input
  EXPECT_EQ(f.stage.focus(), nullptr);
  f.stage.set_focus(field.get());
  // Taking the focused field off the stage must clear the focus, or the stage would go on pointing
  // at an object that is no longer in its tree.
  field->remove_from_parent();
  EXPECT_EQ(f.stage.focus(), nullptr);
}

}  // namespace
}  // namespace boomgrid
