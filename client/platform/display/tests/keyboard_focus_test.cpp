// Keyboard use of the stage: Tab order over the shown, touchable stops of
// the open panel, Enter pressing a focused stop, the arrows stepping a combo
// box, the focus ring, and touches taking the ring away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "fakes.h"

namespace boomgrid {
namespace {

using testing::make;

// Only what the stage draws as outlines: the focus ring's shapes.
struct OutlineRecorder : Renderer {
  // Kept in the coordinates the stage draws in, so they compare directly with bounds_in_stage().
  std::vector<Rect> outlines;
  void begin_frame(Color) override {}
  void end_frame() override {}
  void push_clip(Rect) override {}
  void pop_clip() override {}
  void fill_shape(const Shape& shape, const DrawState& state) override {
    // No fill but a visible line is what tells the ring from the menu's own shapes; a ring drawn
    // with a fill would go unseen here.
    if (shape.fill_alpha == 0 && shape.line_width > 0) outlines.push_back(state.map_rect({0, 0, shape.w, shape.h}));
  }
  void draw_image(const std::string&, Rect, const DrawState&, bool) override {}
  void draw_text(const TextField&, const std::string&, const DrawState&) override {}
  float text_width(const TextFormat&, const std::string&) override { return 0; }
  void set_antialiasing(bool) override {}
};

// Buttons and plain display objects get their touchable area and their bounds from a child such as
// this one.
std::shared_ptr<Shape> face(float w, float h) {
  auto shape = std::make_shared<Shape>();
  shape->w = w;
  shape->h = h;
  return shape;
}

// The input flag is what makes a text field a stop; the menu's label is a text field without it
// and Tab passes it by.
std::shared_ptr<TextField> input(std::string name, float y) {
  auto field = make<TextField>(std::move(name), 10, y);
  field->input = true;
  field->w = 200;
  field->h = 24;
  return field;
}

// A login-like menu: two looks, each with its own panel; a label over the
// button lets touches through; the menu's one handler hears every release.
struct MenuFixture : testing::StageFixture {
  std::shared_ptr<DisplayObject> menu = make("gui_login_menu", 50, 40);
  std::shared_ptr<TextField> user = input("input_user_name", 10);
  std::shared_ptr<TextField> password = input("input_password", 40);
  std::shared_ptr<Button> login = make<Button>("button_login", 10, 80);
  std::shared_ptr<TextField> label = make<TextField>("txt_login", 10, 80);
  std::shared_ptr<DisplayObject> guest = make("button_play_as_guest", 10, 120);  // a tap area
  // Lies exactly where the user name field does. Only the look ranges set below keep the two
  // apart.
  std::shared_ptr<TextField> register_name = input("register_user_name", 10);
  std::shared_ptr<Button> hidden = make<Button>("button_hidden", 10, 160);
  std::vector<std::string> released;
  std::vector<int> keys_heard;

  MenuFixture() {
    menu->set_total_frames(2);
    login->add_child(face(200, 30));
    label->touch_enabled = false;
    guest->add_child(face(200, 30));
    // An empty handler is enough to make a plain display object a stop. The release still travels
    // up to the menu, whose handler records it.
    guest->on_release = [](TouchEvent&) {};
    hidden->add_child(face(200, 30));
    // Has no look range, so it is present on both looks and invisibility alone must keep Tab off
    // it.
    hidden->visible = false;
    // Adding order and top-to-bottom order agree for the stops of look 1, and the Tab order the
    // tests expect follows them.
    for (const auto& child : std::vector<DisplayPtr>{user, password, login, label, guest, register_name, hidden})
      menu->add_child(child);
    for (const auto& child : {user, password}) menu->set_child_frames(*child, 1, 1);
    menu->set_child_frames(*login, 1, 1);
    menu->set_child_frames(*guest, 1, 1);
    menu->set_child_frames(*register_name, 2, 2);
    // The target is the stop that was released, not the menu whose handler this is.
    menu->on_release = [this](TouchEvent& e) { released.push_back(e.target->name); };
    stage.root().add_child(menu);
    // Hears only the keys the stage does not use itself, so an empty list proves that a key was
    // consumed.
    stage.on_key_down = [this](const KeyEvent& key) { keys_heard.push_back(key.code); };
  }
  void key(int code, bool shift = false) { stage.key_down(KeyEvent{code, "", shift}); }
  [[nodiscard]] std::string focused() const {
    const DisplayObject* stop = stage.key_focus();
    return stop ? stop->name : "<none>";
  }
};

TEST(KeyboardFocus, TabWalksTheOpenPanelsStopsAndShiftTabWalksBack) {
  MenuFixture f;
  // The fifth Tab wraps round from the last stop to the first. The label and the hidden button
  // never turn up.
  const std::vector<std::string> forward{"input_user_name", "input_password", "button_login",
                                         "button_play_as_guest", "input_user_name"};
  for (const std::string& expected : forward) {
    f.key(keycode::tab);
    EXPECT_EQ(f.focused(), expected);
  }
  // Starts on the user name field, so the first step back wraps to the last stop.
  for (const std::string_view expected : {"button_play_as_guest", "button_login", "input_password"}) {
    f.key(keycode::tab, true);
    EXPECT_EQ(f.focused(), expected);
  }
  EXPECT_TRUE(f.keys_heard.empty());  // Tab is the stage's own

  // The other look shows the other panel's stops only.
  f.menu->goto_and_stop(2);
  // The ring was on the password field, which look 2 does not have, so Tab starts again among the
  // stops now present. With a single stop the next Tab comes back to it.
  f.key(keycode::tab);
  EXPECT_EQ(f.focused(), "register_user_name");
  f.key(keycode::tab);
  EXPECT_EQ(f.focused(), "register_user_name");
}

TEST(KeyboardFocus, AFieldReachedByTabTakesTheTextFocusWithItsTextSelected) {
  MenuFixture f;
  f.user->set_text("old name");
  f.key(keycode::tab);
  EXPECT_EQ(f.stage.focus(), f.user.get());
  // Code 0 with text stands for typed characters. They replace the selected "old name"; without
  // the selection they would be added to it.
  f.stage.key_down(KeyEvent{0, "Ada"});
  EXPECT_EQ(f.user->text(), "Ada");
  f.key(keycode::tab);
  EXPECT_EQ(f.stage.focus(), f.password.get());
  f.stage.key_down(KeyEvent{0, "secret"});
  EXPECT_EQ(f.password->text(), "secret");
  f.key(keycode::tab);  // a button: no field keeps the text focus
  EXPECT_EQ(f.stage.focus(), nullptr);
}

TEST(KeyboardFocus, EnterPressesTheFocusedStopButNotAField) {
  MenuFixture f;
  f.key(keycode::tab);
  f.key(keycode::enter);  // in a field: the game's to handle
  EXPECT_TRUE(f.released.empty());
  EXPECT_EQ(f.keys_heard, std::vector<int>{keycode::enter});

  // From the user name field, past the password, to the login button.
  f.key(keycode::tab);
  f.key(keycode::tab);
  ASSERT_EQ(f.focused(), "button_login");
  f.key(keycode::enter);
  EXPECT_EQ(f.released, std::vector<std::string>{"button_login"});
  // One Enter is a whole press and release, so the button must not stay held down.
  EXPECT_FALSE(f.login->pressed());
  f.key(keycode::tab);
  f.key(keycode::enter);
  EXPECT_EQ(f.released, (std::vector<std::string>{"button_login", "button_play_as_guest"}));
  EXPECT_EQ(f.keys_heard, std::vector<int>{keycode::enter});  // the stops took their Enter
}

TEST(KeyboardFocus, TheGameTakingTheFocusAwayOrATouchEndsTheRingButTabGoesOn) {
  MenuFixture f;
  f.key(keycode::tab);
  f.stage.set_focus(nullptr);  // what Enter does on the login screen
  EXPECT_EQ(f.stage.key_focus(), nullptr);
  // The stage remembers where the ring was: Tab goes on after the user name field instead of
  // starting over at it.
  f.key(keycode::tab);
  EXPECT_EQ(f.focused(), "input_password");

  // The menu's offset and the field's own put it at (60, 50), so the touch lands at (65, 55).
  const Rect b = f.user->bounds_in_stage();
  f.stage.touch_begin(0, {b.x + 5, b.y + 5});
  f.stage.touch_end(0, {b.x + 5, b.y + 5});
  EXPECT_EQ(f.stage.key_focus(), nullptr);
  EXPECT_EQ(f.stage.focus(), f.user.get());
  f.key(keycode::tab);
  // Tab now counts from the touched field. Had it gone on from the password, where the ring last
  // was, it would have reached the login button.
  EXPECT_EQ(f.focused(), "input_password");

  f.password->visible = false;  // a focused stop that goes out of sight loses the ring
  EXPECT_EQ(f.stage.key_focus(), nullptr);
}

TEST(KeyboardFocus, TheRingIsDrawnAroundTheFocusedStopOnly) {
  MenuFixture f;
  OutlineRecorder before;
  f.stage.draw(before);
  EXPECT_TRUE(before.outlines.empty());
  f.key(keycode::tab);
  f.key(keycode::tab);
  f.key(keycode::tab);
  OutlineRecorder ring;
  f.stage.draw(ring);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(ring.outlines.empty());
  const Rect button = f.login->bounds_in_stage();
  // The button covers (60, 120) to (260, 150). The ring may consist of several outlines, and each
  // must lie outside that on all four sides yet be less than 212 wide, so that it hugs the button.
  for (const Rect& outline : ring.outlines) {
    EXPECT_LT(outline.x, button.x);
    EXPECT_LT(outline.y, button.y);
    EXPECT_GT(outline.right(), button.right());
    EXPECT_GT(outline.bottom(), button.bottom());
    EXPECT_LT(outline.w, button.w + 12);
  }
}

TEST(KeyboardFocus, TheArrowsStepAFocusedComboBox) {
  testing::StageFixture f;
  auto combo = make<ComboBox>("player_limit_combo", 100, 50);
  combo->set_items({{"4", "4"}, {"3", "3"}, {"2", "2"}});
  combo->select(0);
  int changes = 0;
  combo->on_change = [&] { ++changes; };
  f.stage.root().add_child(combo);
  std::vector<int> heard;
  f.stage.on_key_down = [&](const KeyEvent& key) { heard.push_back(key.code); };
  f.stage.key_down(KeyEvent{keycode::tab, ""});
  struct Step {
    int key;
    int selected;
    int changes;
  };
  // The steps build on each other, starting at row 0. The third is a Down on the last row: the
  // selection neither wraps nor moves, and no change is reported.
  for (const Step& step : {Step{keycode::down, 1, 1}, Step{keycode::down, 2, 2}, Step{keycode::down, 2, 2},
                           Step{keycode::up, 1, 3}}) {
    f.stage.key_down(KeyEvent{step.key, ""});
    EXPECT_EQ(combo->selected_index, step.selected);
    EXPECT_EQ(changes, step.changes);
  }
  // Also covers the Down that moved nothing: the combo box still keeps that key from the game.
  EXPECT_TRUE(heard.empty());
  f.stage.key_down(KeyEvent{keycode::left, ""});  // not the combo's
  EXPECT_EQ(heard, std::vector<int>{keycode::left});
}

TEST(KeyboardFocus, AStopInAScrollPaneIsScrolledIntoView) {
  testing::StageFixture f;
  auto pane = make<ScrollPane>("lx_room_item_scroll_pane", 10, 100);
  pane->w = 300;
  pane->h = 100;
  auto list = make("lx_room_item_holder");
  std::vector<std::shared_ptr<DisplayObject>> items;
  for (int i = 0; i < 6; ++i) {
    // Rows sit 44 apart, so the pane's 100 px show two whole rows and part of a third. The rows
    // share one name, which is why the checks compare pointers.
    auto item = make("clicker", 5, 5 + 44.0f * static_cast<float>(i));
    item->add_child(face(280, 40));
    item->on_release = [](TouchEvent&) {};
    list->add_child(item);
    items.push_back(item);
  }
  pane->set_content(list);
  f.stage.root().add_child(pane);
  // The first Tab lands on row 0, so four reach row 3. It lies at 137 to 177 in the list and needs
  // a scroll of at least 77 to show whole.
  for (int i = 0; i < 4; ++i) f.stage.key_down(KeyEvent{keycode::tab, ""});
  ASSERT_EQ(f.stage.key_focus(), items[3].get());
  const Rect shown = items[3]->bounds_in_stage();
  EXPECT_GE(shown.y, 100);
  EXPECT_LE(shown.bottom(), 200);
  for (int i = 0; i < 3; ++i) f.stage.key_down(KeyEvent{keycode::tab, "", true});
  ASSERT_EQ(f.stage.key_focus(), items[0].get());
  // Row 0 starts 5 px down the list, so it is whole only once the pane has scrolled back to 5 or
  // less.
  EXPECT_GE(items[0]->bounds_in_stage().y, 100);
  EXPECT_LT(pane->scroll_y, 44);
}

}  // namespace
}  // namespace boomgrid
