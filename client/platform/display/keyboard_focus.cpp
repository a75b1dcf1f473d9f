// The stage's keyboard focus: Tab order, the focus ring, and keys that a
// focused stop takes (Enter presses it, the arrows step a combo box).
#include <algorithm>
#include <tuple>

#include "controls.h"
#include "renderer.h"
#include "shapes.h"
#include "stage.h"
#include "text_field.h"

namespace boomgrid {
namespace {

constexpr int keyboard_touch_id = -1;  // presses made by the keyboard
constexpr float ring_gap = 3;
constexpr Color ring_color = 0x19a7ff;
constexpr Color ring_edge_color = 0x1d1430;

// Tab order is drawing order; only what a touch could reach takes part.
void collect_stops(const DisplayObject& object, std::vector<DisplayObject*>& stops) {
  for (const DisplayPtr& child : object.children()) {
    if (!child->visible || !object.child_present(*child)) continue;
    if (Stage::is_tab_stop(*child)) stops.push_back(child.get());
    // A stop may hold further stops, which follow it. With touch_children off, touches inside
    // target the object itself, so nothing below it is collected.
    if (child->touch_children) collect_stops(*child, stops);
  }
}

// Scrolls every pane around the object so that the object shows.
void scroll_into_view(DisplayObject& object) {
  for (DisplayObject* up = object.parent(); up != nullptr; up = up->parent()) {
    auto* pane = dynamic_cast<ScrollPane*>(up);
    if (pane == nullptr) continue;
    // Measured again for each pane, because scrolling an inner pane has already moved the object
    // within the outer ones.
    const Rect b = object.bounds_in_stage();
    const float top = pane->stage_to_local({b.x, b.y}).y;
    const float bottom = pane->stage_to_local({b.x, b.bottom()}).y;
    if (top < 0) {
      pane->set_scroll_y(pane->scroll_y + top);
    } else if (bottom > pane->h) {
      // With a pane 100 high, an object from 120 to 150 scrolls by 50 and just fits. One from 20
      // to 150 is taller than the pane, so it scrolls by only 20 and its top stays in view.
      pane->set_scroll_y(pane->scroll_y + std::min(top, bottom - pane->h));
    }
  }
}

// Returns whether the key was used up. At either end it still was: with three items and index 2, a
// step down clamps 3 back to 2 and returns true without calling on_change. An empty list returns
// false, so the key travels on to the stage's listener.
bool step_combo(ComboBox& combo, int step) {
  if (combo.items.empty()) return false;
  const int last = static_cast<int>(combo.items.size()) - 1;
  const int next = std::clamp(combo.selected_index + step, 0, last);
  if (next == combo.selected_index) return true;
  combo.select(next);
  if (combo.on_change) {
    // A copy is called, so the handler may replace on_change while it runs.
    const auto changed = combo.on_change;
    changed();
  }
  return true;
}

}  // namespace

bool Stage::is_tab_stop(const DisplayObject& object) {
  if (!targetable(object)) return false;
  if (const auto* field = dynamic_cast<const TextField*>(&object)) return field->input;
  if (dynamic_cast<const Button*>(&object) != nullptr || dynamic_cast<const ComboBox*>(&object) != nullptr) return true;
  // A tap area: its own release handler and nothing inside a touch could land on.
  if (!object.on_release) return false;
  // Touches anywhere on its drawing target the object itself, so its children need no look.
  if (!object.touch_children) return true;
  return std::none_of(object.children().begin(), object.children().end(), [&](const DisplayPtr& child) {
    return child->visible && object.child_present(*child) && child->interactive() && child->touch_enabled;
  });
}

std::vector<DisplayObject*> Stage::tab_stops() const {
  std::vector<DisplayObject*> stops;
  if (root_->visible) collect_stops(*root_, stops);
  return stops;
}

// Gives the ring to an object, and text focus too when it is an input field; any other object
// takes text focus away. Null removes only the ring: text focus and Tab's starting point stay.
void Stage::set_key_focus(DisplayObject* object) {
  if (object == nullptr) {
    key_focus_.reset();
    return;
  }
  auto* field = dynamic_cast<TextField*>(object);
  set_focus(field != nullptr && field->input ? field : nullptr);
  if (field != nullptr && field->input) field->select_all();
  // Must follow set_focus(), which clears key_focus_ when the ring stood on the field that loses
  // text focus.
  key_focus_ = object->weak_from_this();
  tab_from_ = key_focus_;
  scroll_into_view(*object);
}

DisplayObject* Stage::key_focus() const {
  const DisplayPtr held = key_focus_.lock();
  return held && held->stage() == this && held->shown() ? held.get() : nullptr;
}

// Tab goes on from tab_from_, which outlasts the ring. If that object is gone or is no longer a
// stop, Tab starts at the first stop and Shift+Tab at the last.
void Stage::move_key_focus(bool backward) {
  const std::vector<DisplayObject*> stops = tab_stops();
  if (stops.empty()) return;
  const DisplayPtr from = tab_from_.lock();
  const auto at = std::find(stops.begin(), stops.end(), from.get());
  const auto count = static_cast<std::ptrdiff_t>(stops.size());
  std::ptrdiff_t next = 0;
  if (at == stops.end()) {
    next = backward ? count - 1 : 0;
  } else {
    // Going back adds count - 1 rather than subtracting 1, so the remainder is never negative:
    // from index 0 of 3, (0 + 2) % 3 is 2.
    next = ((at - stops.begin()) + (backward ? count - 1 : 1)) % count;
  }
  set_key_focus(stops[static_cast<size_t>(next)]);
}

// Sends a press and a release through the same steps as a touch at the object's centre, so touch
// handlers serve the keyboard as well. The separate touch id keeps this press apart from fingers
// that are down.
void Stage::activate(DisplayObject& object) {
  // Keeps the object alive to the end, since the handlers run below may remove it from the tree.
  const DisplayPtr held = object.shared_from_this();
  const Rect b = object.bounds_in_stage();
  const Point centre{b.x + b.w / 2, b.y + b.h / 2};
  TouchEvent begin{keyboard_touch_id, centre, &object, nullptr, false};
  run_touch_handler(on_touch_begin, begin);
  press(keyboard_touch_id, &object, begin);
  TouchEvent end{keyboard_touch_id, centre, &object, nullptr, false};
  run_touch_handler(on_touch_end, end);
  release(keyboard_touch_id, object.stage() == this ? &object : nullptr, end);
}

// Returns true when the stop used the key, and key_down() then goes no further. Enter in an input
// field is refused here so that key_down() can type a line break in a multiline field.
bool Stage::key_for_focused_stop(const KeyEvent& key) {
  DisplayObject* stop = key_focus();
  if (stop == nullptr) return false;
  if (auto* combo = dynamic_cast<ComboBox*>(stop)) {
    if (key.code == keycode::up) return step_combo(*combo, -1);
    if (key.code == keycode::down) return step_combo(*combo, 1);
    return false;
  }
  if (key.code != keycode::enter) return false;
  if (const auto* field = dynamic_cast<const TextField*>(stop); field != nullptr && field->input) return false;
  activate(*stop);
  return true;
}

// Two outlines around the stop's drawing: a bright ring and a dark edge, so
// it shows on light and dark art alike.
void Stage::draw_focus_ring(Renderer& renderer) {
  DisplayObject* stop = key_focus();
  if (stop == nullptr) return;
  const Rect b = stop->bounds_in_stage();
  if (b.empty()) return;
  // The dark edge is drawn first. Outlines are centred on their rectangle, so the edge spans 4 to
  // 5 pixels outside the stop and the ring 1.5 to 4.5, which covers the edge's inner half.
  for (const auto& [gap, color, width] : {std::tuple{ring_gap + 1.5f, ring_edge_color, 1.0f},
                                          std::tuple{ring_gap, ring_color, 3.0f}}) {
    Shape ring;
    ring.kind = Shape::Kind::rounded_rect;
    ring.corner_radius = 6;
    ring.x = b.x - gap;
    ring.y = b.y - gap;
    ring.w = b.w + 2 * gap;
    ring.h = b.h + 2 * gap;
    ring.fill_alpha = 0;
    ring.line = color;
    ring.line_width = width;
    renderer.fill_shape(ring, DrawState{}.then(ring));
  }
}

}  // namespace boomgrid
