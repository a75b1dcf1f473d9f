/*
 * Scrolls a content object by placing it at minus scroll_y, which is held between 0 and the height
 * that reaches below the pane. The pane is an ancestor of what it shows, so presses and drags on
 * the content arrive here too. touch_began() notes where the touch and the scroll started, and
 * touch_dragged() scrolls from there.
 */
#include <algorithm>
#include <cmath>

#include "controls.h"
#include "stage.h"

namespace boomgrid {

namespace {

// Movement below this many stage pixels still counts as a tap.
constexpr float drag_threshold = 8;

}  // namespace

ScrollPane::ScrollPane(std::string name) : DisplayObject(std::move(name)) {
  content_ = std::make_shared<DisplayObject>("content");
  add_child(content_);
}

void ScrollPane::set_content(DisplayPtr new_content) {
  if (!new_content || new_content == content_) return;
  remove_child(*content_);
  content_ = std::move(new_content);
  content_->x = 0;
  add_child_at(content_, 0);
  set_scroll_y(scroll_y);
}

float ScrollPane::max_scroll_y() const {
  const Rect inner = content_->local_bounds();
  const float bottom = inner.empty() ? 0 : inner.bottom() * content_->scale_y;
  return std::max(0.0f, bottom - h);
}

void ScrollPane::set_scroll_y(float y) {
  scroll_y = std::clamp(y, 0.0f, max_scroll_y());
  content_->y = -scroll_y;
}

void ScrollPane::draw_self(Renderer&, const DrawState&) const {}

void ScrollPane::touch_began(TouchEvent& event) {
  dragging_ = false;
  drag_start_stage_y_ = event.stage_point.y;
  drag_start_scroll_ = scroll_y;
}

void ScrollPane::touch_dragged(TouchEvent& event) {
  if (!drag_scrolling) return;
  const float moved = event.stage_point.y - drag_start_stage_y_;
  if (!dragging_) {
    if (std::fabs(moved) <= drag_threshold) return;
    dragging_ = true;
    // Once the touch is a drag, its release no longer counts as a tap on the object pressed.
    if (Stage* s = stage()) s->cancel_touch(event.touch_id);
  }
  // Turns stage pixels into local ones: in a pane shown at half size, 20 pixels of movement scroll
  // by 40.
  const float scale = std::fabs(stage_state().d);
  if (scale <= 0) return;
  set_scroll_y(drag_start_scroll_ - moved / scale);
}

}  // namespace boomgrid
