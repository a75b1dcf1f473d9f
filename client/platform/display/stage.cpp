/*
 * Turns touches, wheel steps and keys into calls on the objects of one display tree, and draws
 * that tree. A touch is hit-tested from the front; then the path from its target up to the root
 * gets the controls' own hooks first and the game's handlers second. pressed_ and hover_ remember
 * for each touch id what was pressed and what lies under it, so a release needs the press before
 * it. Objects are remembered by weak handles and checked against this stage again when used,
 * because handlers may change the tree.
 */
#include "stage.h"

#include <algorithm>
#include <cctype>

#include "controls.h"
#include "renderer.h"
#include "text_field.h"

namespace boomgrid {

namespace {

// A copy runs, so a handler may replace or clear itself.
void run(const TouchHandler& handler, TouchEvent& event) {
  if (!handler) return;
  const TouchHandler copy = handler;
  copy(event);
}

// The deepest object that holds both.
DisplayObject* common_ancestor(const std::vector<DisplayPtr>& chain, const DisplayObject* other) {
  for (const auto& o : chain) {
    if (o->contains(other)) return o.get();
  }
  return nullptr;
}

}  // namespace

void Stage::run_touch_handler(const TouchHandler& handler, TouchEvent& event) { run(handler, event); }

// A disabled button is no target, so a touch on it goes to what lies behind it or to its parent.
bool Stage::targetable(const DisplayObject& object) {
  if (!object.touch_enabled || !object.interactive()) return false;
  const auto* button = dynamic_cast<const Button*>(&object);
  return !button || button->enabled;
}

// The path from the object up to the root, deepest first. It holds strong references, so objects
// stay alive and the path stays the same even when a handler takes them out of the tree. Null
// gives an empty path.
std::vector<DisplayPtr> ancestry(DisplayObject* object) {
  std::vector<DisplayPtr> chain;
  for (DisplayObject* o = object; o; o = o->parent()) {
    if (DisplayPtr held = o->weak_from_this().lock()) chain.push_back(std::move(held));
  }
  return chain;
}

Stage::Stage(ImageCatalog& images, RemoteImageLoader* remote_images, TextMetrics* text_metrics)
    : images_(images),
      remote_images_(remote_images),
      text_metrics_(text_metrics),
      root_(std::make_shared<DisplayObject>("root")) {
  root_->stage_ = this;
}

// The root may outlive the stage when others hold it, and its link to the stage is a bare pointer.
Stage::~Stage() { root_->stage_ = nullptr; }

DisplayObject* Stage::hit_test(Point p) const {
  // The open combo's list is drawn above the whole tree, so it is asked before the tree is.
  if (ComboBox* combo = open_combo(); combo && combo->shown() && combo->hit_self(combo->stage_to_local(p))) {
    return combo;
  }
  return probe(*root_, DrawState{}.then(*root_).apply_inverse(p));
}

// Finds the deepest target under a point given in the object's own coordinates. Children are tried
// last to first, the reverse of drawing order, so the one on top wins; the object itself comes
// after them.
DisplayObject* Stage::probe(const DisplayObject& object, Point local) const {
  if (!object.visible) return nullptr;
  auto* self = const_cast<DisplayObject*>(&object);  // the stage hands out its own objects
  const bool able = targetable(object);
  if (!object.touch_children) return able && object.hit_deep(local) ? self : nullptr;
  const auto clip = object.child_clip();
  if (!clip || clip->contains(local)) {
    const auto& kids = object.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      const DisplayObject& c = **it;
      if (!c.visible || !object.child_present(c)) continue;
      if (DisplayObject* target = probe(c, object.to_child(c, local))) return target;
    }
  }
  return able && covers_for_self(object, local) ? self : nullptr;
}

// An object's own drawing includes that of its non-interactive children
// (shapes, bitmaps); a disabled interactive child lets touches through.
bool Stage::covers_for_self(const DisplayObject& object, Point local) const {
  if (object.hit_self(local)) return true;
  // The clip limits only the children. The object's own drawing was tested above without it.
  if (const auto clip = object.child_clip(); clip && !clip->contains(local)) return false;
  for (const auto& c : object.children_) {
    if (c->interactive() || !c->visible || !object.child_present(*c)) continue;
    if (c->hit_deep(object.to_child(*c, local))) return true;
  }
  return false;
}

// A touch takes the keyboard's focus ring away; Tab goes on from a field touched.
void Stage::update_focus_for_touch(DisplayObject* target) {
  auto* field = dynamic_cast<TextField*>(target);
  set_focus(field && field->input ? field : nullptr);
  key_focus_.reset();
}

void Stage::touch_begin(int id, Point p) {
  TouchEvent event{id, p, hit_test(p), nullptr, false};
  run(on_touch_begin, event);
  DisplayObject* target = event.target && event.target->stage() == this ? event.target : nullptr;
  // A press anywhere outside the open combo closes it, before the press handlers run.
  if (ComboBox* combo = open_combo(); combo && !(target && combo->contains(target))) combo->close();
  update_focus_for_touch(target);
  press(id, target, event);
}

// Records the press even when nothing was hit, then walks the path twice. The first walk tells
// each control and cannot be stopped; the flag is cleared after it, so only the on_press handlers
// can end the second.
void Stage::press(int id, DisplayObject* target, TouchEvent& event) {
  const DisplayHandle handle = target ? target->weak_from_this() : DisplayHandle{};
  pressed_[id] = Press{handle, false};
  hover_[id] = handle;
  if (!target) return;
  const auto chain = ancestry(target);
  event.target = target;
  for (const auto& o : chain) {
    event.current = o.get();
    o->touch_began(event);
  }
  event.stopped = false;
  for (const auto& o : chain) {
    event.current = o.get();
    run(o->on_press, event);
    if (event.stopped) break;
  }
}

// Runs out and over handlers only for objects whose state changes. When a touch goes from one
// button to another in the same panel, the first gets out and the second gets over, while the
// panel, which holds both, gets neither.
void Stage::change_hover(int id, DisplayObject* now, TouchEvent& event) {
  const auto it = hover_.find(id);
  const DisplayPtr before = it == hover_.end() ? nullptr : it->second.lock();
  if (before.get() == now) return;
  // Stored before the handlers run, so they find the new state already in place.
  hover_[id] = now ? now->weak_from_this() : DisplayHandle{};
  if (before) {
    event.target = before.get();
    for (const auto& o : ancestry(before.get())) {
      if (now && o->contains(now)) break;
      event.current = o.get();
      run(o->on_touch_out, event);
    }
  }
  if (now) {
    event.target = now;
    for (const auto& o : ancestry(now)) {
      if (before && o->contains(before.get())) break;
      event.current = o.get();
      run(o->on_touch_over, event);
    }
  }
}

void Stage::touch_move(int id, Point p) {
  TouchEvent event{id, p, hit_test(p), nullptr, false};
  run(on_touch_move, event);
  DisplayObject* over = event.target && event.target->stage() == this ? event.target : nullptr;
  change_hover(id, over, event);
  // Drags go to the object that was pressed, wherever the touch is now; on_touch_move below goes
  // to what lies under it.
  if (const auto it = pressed_.find(id); it != pressed_.end()) {
    if (const DisplayPtr pressed = it->second.target.lock(); pressed && pressed->stage() == this) {
      event.target = pressed.get();
      for (const auto& o : ancestry(pressed.get())) {
        event.current = o.get();
        o->touch_dragged(event);
      }
    }
  }
  if (!over) return;
  event.target = over;
  event.stopped = false;
  for (const auto& o : ancestry(over)) {
    event.current = o.get();
    run(o->on_touch_move, event);
    if (event.stopped) break;
  }
}

void Stage::touch_end(int id, Point p) {
  TouchEvent event{id, p, hit_test(p), nullptr, false};
  run(on_touch_end, event);
  DisplayObject* over = event.target && event.target->stage() == this ? event.target : nullptr;
  release(id, over, event);
}

void Stage::release(int id, DisplayObject* over, TouchEvent& event) {
  Press press;
  if (const auto it = pressed_.find(id); it != pressed_.end()) {
    press = it->second;
    // The press is forgotten before the handlers run, so touch_cancelled() answers false for this
    // id inside them.
    pressed_.erase(it);
  }
  const DisplayPtr pressed = press.target.lock();
  if (pressed && pressed->stage() == this) {
    const auto chain = ancestry(pressed.get());
    // The deepest object on the pressed path that also holds the release point. Pressing one icon
    // and releasing on its neighbour gives their common panel: the icon gets on_release_outside,
    // the panel and its ancestors on_release. A cancelled touch has no such object, so the whole
    // path counts as outside.
    DisplayObject* inside = press.cancelled || !over ? nullptr : common_ancestor(chain, over);
    for (const auto& o : chain) {
      event.target = pressed.get();
      event.current = o.get();
      o->touch_ended(event, inside && o->contains(inside));
    }
    event.stopped = false;
    for (const auto& o : chain) {
      if (inside && o->contains(inside)) break;
      event.target = pressed.get();
      event.current = o.get();
      run(o->on_release_outside, event);
      if (event.stopped) break;
    }
    if (inside) {
      // Stopping the outside handlers does not stop the release handlers.
      event.stopped = false;
      for (const auto& o : ancestry(inside)) {
        event.target = inside;
        event.current = o.get();
        run(o->on_release, event);
        if (event.stopped) break;
      }
    }
  }
  change_hover(id, nullptr, event);
  // change_hover() may leave an empty handle behind, so the entry itself is removed too.
  hover_.erase(id);
}

// Keeps the press but marks it, so the object still receives drags and touch_ended() while
// on_release no longer runs. Buttons on the path lose their pressed look at once.
void Stage::cancel_touch(int id) {
  const auto it = pressed_.find(id);
  if (it == pressed_.end() || it->second.cancelled) return;
  it->second.cancelled = true;
  for (const auto& o : ancestry(it->second.target.lock().get())) {
    if (auto* button = dynamic_cast<Button*>(o.get())) button->set_pressed(false);
  }
}

bool Stage::touch_cancelled(int id) const {
  const auto it = pressed_.find(id);
  return it != pressed_.end() && it->second.cancelled;
}

// Tab is always kept here, even with no stops to move to. Other keys go to the focused stop first,
// then to the text field; the listener also hears those the field has typed.
void Stage::key_down(const KeyEvent& key) {
  if (key.code == keycode::tab) {
    move_key_focus(key.shift);
    return;
  }
  if (key_for_focused_stop(key)) return;
  if (TextField* field = focus(); field && field->input) {
    if (key.code == keycode::backspace) {
      field->erase_last_character();
    } else if (key.code == keycode::enter && field->multiline) {
      field->type_text("\n");
    }
    if (!key.text.empty()) field->type_text(key.text);
  }
  if (on_key_down) {
    const auto listener = on_key_down;
    listener(key);
  }
}

void Stage::key_up(const KeyEvent& key) {
  if (on_key_up) {
    const auto listener = on_key_up;
    listener(key);
  }
}

void Stage::text_input(std::string_view utf8) {
  if (TextField* field = focus(); field && field->input) field->type_text(utf8);
}

// Scrolls the innermost pane under the pointer, and only that one, even when it is already at its
// end. A dy of -1 at scroll 100 asks for 140, which set_scroll_y() limits.
void Stage::wheel(Point p, float dy) {
  constexpr float pixels_per_step = 40;
  for (DisplayObject* o = hit_test(p); o; o = o->parent()) {
    if (auto* pane = dynamic_cast<ScrollPane*>(o)) {
      pane->set_scroll_y(pane->scroll_y - dy * pixels_per_step);
      return;
    }
  }
}

void Stage::set_focus(TextField* field) {
  TextField* before = focus();
  // Done before the early return, so touching the field that already has focus still moves Tab's
  // starting point to it.
  if (field) tab_from_ = field->weak_from_this();
  if (before == field) return;
  if (before) before->clear_selection();
  if (before && key_focus() == before) key_focus_.reset();
  focus_ = field ? field->weak_from_this() : DisplayHandle{};
}

// A field off the stage does not count as focused, but its handle is kept, so it has focus again
// if it returns before another takes it.
TextField* Stage::focus() const {
  const DisplayPtr held = focus_.lock();
  if (!held || held->stage() != this) return nullptr;
  return dynamic_cast<TextField*>(held.get());
}

void Stage::set_quality(std::string quality) {
  std::transform(quality.begin(), quality.end(), quality.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  quality_ = std::move(quality);
}

// Only LOW, in any letter case, turns smoothing of edges off.
bool Stage::antialiasing() const { return quality_ != "LOW"; }

void Stage::set_open_combo(ComboBox* combo) {
  ComboBox* before = open_combo();
  // Stored before the former combo closes, so open_combo() already answers with the new one during
  // close().
  open_combo_ = combo ? combo->weak_from_this() : DisplayHandle{};
  if (before && before != combo) before->close();
}

ComboBox* Stage::open_combo() const {
  const DisplayPtr held = open_combo_.lock();
  if (!held || held->stage() != this) return nullptr;
  return dynamic_cast<ComboBox*>(held.get());
}

void Stage::tick() { root_->advance_tick(); }

// The ring and then the open combo's list come after the tree, when its clips are popped, so both
// lie on top and no scroll pane cuts them off.
void Stage::draw(Renderer& renderer) {
  renderer.set_antialiasing(antialiasing());
  renderer.begin_frame(background_color);
  draw_tree(renderer, *root_, DrawState{}.then(*root_));
  draw_focus_ring(renderer);
  if (ComboBox* combo = open_combo(); combo && combo->shown()) combo->draw_list(renderer, combo->stage_state());
  renderer.end_frame();
}

void Stage::draw_tree(Renderer& renderer, const DisplayObject& object, const DrawState& state) {
  // Opacity is accumulated from the root, so a fully transparent object hides its children too.
  // probe() does not look at alpha.
  if (!object.visible || state.alpha <= 0) return;
  object.draw_self(renderer, state);
  if (object.children_.empty()) return;
  const auto clip = object.child_clip();
  // Clips are rectangles on the stage, so a rotated object clips to the upright box around its
  // area.
  if (clip) renderer.push_clip(state.map_rect(*clip));
  for (const auto& c : object.children_) {
    if (!c->visible || !object.child_present(*c)) continue;
    draw_tree(renderer, *c, state.then(*c));
  }
  if (clip) renderer.pop_clip();
}

}  // namespace boomgrid
