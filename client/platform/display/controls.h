#pragma once
// Controls built from display objects: buttons, a combo box, a scroll pane
// and an image holder that loads from an address.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display_object.h"
#include "text_field.h"

namespace boomgrid {

// A button shows look 1 (up), 2 (over: unused on touch) or 3 (down) of
// itself while pressed; its children are its art and label, and touches on
// them target the button itself (touch_children starts false). Releases call
// on_release as for any object; `enabled` false ignores touches.
class Button : public DisplayObject {
 public:
  explicit Button(std::string name = {});
  bool enabled = true;
  // The label child, when the button has one named "label" or "txt_*".
  [[nodiscard]] TextField* label() const;
  [[nodiscard]] bool hit_self(Point local) const override;
  void set_pressed(bool pressed);  // called by the stage
  [[nodiscard]] bool pressed() const { return pressed_; }

 protected:
  void touch_began(TouchEvent& event) override;
  void touch_dragged(TouchEvent& event) override;
  void touch_ended(TouchEvent& event, bool released_inside) override;

 private:
  bool pressed_ = false;
};

// A one-line box showing the selected item; tapping opens the list below it
// (above, when below would leave the stage), tapping an item selects it,
// calls on_change and closes the list; a touch anywhere else closes it.
// The open list is drawn above everything else on the stage.
class ComboBox : public DisplayObject {
 public:
  struct Item {
    std::string label;
    std::string value;
  };
  explicit ComboBox(std::string name = {});

  float w = 140, h = 26;
  TextFormat format;  // the game sets Arial 15 bold for every combo box
  float row_height = 0;  // rows of the open list; 0: as high as the box
  std::vector<Item> items;
  int selected_index = -1;
  std::function<void()> on_change;  // only for the player's choices, not for select()

  void set_items(std::vector<Item> new_items);
  void add_item(std::string label, std::string value);
  void remove_all();
  void select(int index);  // -1 or out of range: nothing selected
  [[nodiscard]] const Item* selected() const;
  [[nodiscard]] bool is_open() const { return open_; }
  // What the closed box reads: the selected label, cut with an ellipsis
  // when it is wider than the box left of the arrow.
  [[nodiscard]] std::string shown_label() const;
  void open();
  void close();
  // The open list's rectangle in local coordinates.
  [[nodiscard]] Rect list_rect() const;
  [[nodiscard]] int item_at(Point local) const;  // -1 when the point is on no row
  void draw_list(Renderer& renderer, const DrawState& state) const;  // called by the stage

  [[nodiscard]] Rect local_bounds() const override { return {0, 0, w, h}; }
  [[nodiscard]] bool hit_self(Point local) const override;
  void draw_self(Renderer& renderer, const DrawState& state) const override;

 protected:
  void touch_ended(TouchEvent& event, bool released_inside) override;
  void on_removed_from_stage() override { close(); }

 private:
  [[nodiscard]] float row_h() const { return row_height > 0 ? row_height : h; }
  [[nodiscard]] float label_width() const;
  [[nodiscard]] TextMetrics* metrics() const;
  bool open_ = false;
};

// Shows `content` clipped to (0,0)-(w,h), moved up by scroll_y; dragging
// scrolls it, and the game may scroll it directly. A drag of more than a few
// pixels is not a tap: the pressed object gets a release outside.
class ScrollPane : public DisplayObject {
 public:
  explicit ScrollPane(std::string name = {});
  float w = 300, h = 200;
  float scroll_y = 0;
  bool drag_scrolling = true;
  [[nodiscard]] DisplayObject& content() { return *content_; }
  // Makes `new_content` the scrolled object (taken from its parent), replacing the old one.
  void set_content(DisplayPtr new_content);
  void set_scroll_y(float y);  // clamped to the content's height
  [[nodiscard]] float max_scroll_y() const;
  // Clamps again after the content changed.
  void refresh() { set_scroll_y(scroll_y); }
  [[nodiscard]] Rect local_bounds() const override { return {0, 0, w, h}; }
  [[nodiscard]] bool hit_self(Point local) const override { return Rect{0, 0, w, h}.contains(local); }
  void draw_self(Renderer& renderer, const DrawState& state) const override;

 protected:
  [[nodiscard]] std::optional<Rect> child_clip() const override { return Rect{0, 0, w, h}; }
  void touch_began(TouchEvent& event) override;
  void touch_dragged(TouchEvent& event) override;

 private:
  DisplayPtr content_;
  float drag_start_stage_y_ = 0;
  float drag_start_scroll_ = 0;
  bool dragging_ = false;
};

// Holds one picture loaded from an address (badge images, flags). The stage's
// image loader fetches and decodes it; until then it draws nothing. A load
// started off stage begins when the holder reaches a stage.
class ImageHolder : public DisplayObject {
 public:
  explicit ImageHolder(std::string name = {}) : DisplayObject(std::move(name)) {}
  float w = 0, h = 0;  // when set, the picture is scaled to fit this box, keeping its shape
  void load(std::string url, std::function<void(bool ok)> done = nullptr);
  void unload();
  [[nodiscard]] const std::string& url() const { return url_; }
  [[nodiscard]] bool loaded() const { return loaded_; }
  [[nodiscard]] Rect local_bounds() const override;
  [[nodiscard]] bool hit_self(Point local) const override { return local_bounds().contains(local); }
  void draw_self(Renderer& renderer, const DrawState& state) const override;

 protected:
  void on_added_to_stage() override;

 private:
  void start_fetch();
  [[nodiscard]] Rect picture_rect() const;

  std::string url_;
  bool loaded_ = false;
  bool pending_ = false;  // asked while off stage
  std::function<void(bool)> done_;
  std::shared_ptr<int> load_token_;  // a reload or unload invalidates older answers
};

}  // namespace boomgrid
