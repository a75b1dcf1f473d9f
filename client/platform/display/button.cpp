#include "controls.h"
#include "stage.h"

namespace boomgrid {

namespace {

bool is_label_name(const std::string& name) { return name == "label" || name.starts_with("txt_"); }

TextField* find_label(const DisplayObject& object) {
  for (const auto& c : object.children()) {
    if (auto* field = dynamic_cast<TextField*>(c.get()); field && is_label_name(field->name)) return field;
  }
  for (const auto& c : object.children()) {
    if (TextField* inner = find_label(*c)) return inner;
  }
  return nullptr;
}

}  // namespace

Button::Button(std::string name) : DisplayObject(std::move(name)) { touch_children = false; }

TextField* Button::label() const { return find_label(*this); }

// The art children make the button's area; it has no drawing of its own.
bool Button::hit_self(Point) const { return false; }

void Button::set_pressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  // Buttons whose looks are not up/over/down (two-state toggles) keep their look.
  if (total_frames() >= 3) goto_and_stop(pressed ? 3 : 1);
}

void Button::touch_began(TouchEvent&) {
  if (enabled) set_pressed(true);
}

void Button::touch_dragged(TouchEvent& event) {
  Stage* s = stage();
  if (!enabled || (s && s->touch_cancelled(event.touch_id))) return;
  set_pressed(hit_deep(stage_to_local(event.stage_point)));
}

void Button::touch_ended(TouchEvent&, bool) { set_pressed(false); }

}  // namespace boomgrid
