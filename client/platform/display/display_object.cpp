/*
 * Implements the display tree: parents own their children through shared pointers, and children
 * point back with a raw parent_ that add_child_at, remove_child and the destructor keep in step.
 * Positions, scales and rotations are composed from the root down by DrawState::then, and inverted
 * to bring touches into local coordinates. Each object also has a timeline whose current frame
 * decides which children are present and where tweens place them. advance_tick drives that
 * timeline, then the enter-frame step, then the children. Hooks and scripts may change the tree
 * while it is being walked, so walks that call them use copies.
 */
#include "display_object.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stage.h"

namespace boomgrid {

namespace {

constexpr float degrees_to_radians = 3.14159265358979f / 180.0f;

// An empty rectangle is skipped rather than merged, since its position would otherwise stretch the
// result towards a point where nothing is drawn.
Rect union_of(Rect a, Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const float left = std::min(a.x, b.x);
  const float top = std::min(a.y, b.y);
  return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

float lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

// Builds the child's matrix as scale, then rotation, then translation, and multiplies it onto this
// one. (a, b) is where the local x axis lands and (c, d) the y axis. With rotation 90 and scale_x
// 2 under an identity parent, local (1, 0) lands 2 units down from the child's origin. Alpha
// multiplies as well, so 0.5 inside 0.5 draws at 0.25.
DrawState DrawState::then(const DisplayObject& child) const {
  float ma = child.scale_x, mb = 0, mc = 0, md = child.scale_y;
  if (child.rotation != 0) {
    const float r = child.rotation * degrees_to_radians;
    const float cs = std::cos(r), sn = std::sin(r);
    ma = cs * child.scale_x;
    mb = sn * child.scale_x;
    mc = -sn * child.scale_y;
    md = cs * child.scale_y;
  }
  DrawState out;
  out.a = a * ma + c * mb;
  out.b = b * ma + d * mb;
  out.c = a * mc + c * md;
  out.d = b * mc + d * md;
  out.tx = a * child.x + c * child.y + tx;
  out.ty = b * child.x + d * child.y + ty;
  out.alpha = alpha * child.alpha;
  return out;
}

Point DrawState::apply_inverse(Point p) const {
  const float det = a * d - b * c;
  if (det == 0) return {NAN, NAN};  // a zero scale hides the object from touches
  const float px = p.x - tx, py = p.y - ty;
  return {(d * px - c * py) / det, (a * py - b * px) / det};
}

// The result is the upright box around all four mapped corners, so for a rotated object it is
// larger than the object: a unit square turned 45 degrees gives a box about 1.41 wide.
Rect DrawState::map_rect(Rect local) const {
  const Point corners[] = {apply({local.x, local.y}), apply({local.right(), local.y}),
                           apply({local.x, local.bottom()}), apply({local.right(), local.bottom()})};
  float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
  for (const Point& p : corners) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {left, top, right - left, bottom - top};
}

DisplayObject::DisplayObject(std::string name) : name(std::move(name)) {}

// Children can outlive their parent when someone else holds a pointer to them, so their raw back
// pointers are cleared here.
DisplayObject::~DisplayObject() {
  for (auto& c : children_) c->parent_ = nullptr;
}

// Only the topmost object's stage_ counts, so moving a subtree needs no stage pointers updated
// below it.
Stage* DisplayObject::stage() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  return top->stage_;
}

bool DisplayObject::contains(const DisplayObject* other) const {
  for (const DisplayObject* o = other; o; o = o->parent_) {
    if (o == this) return true;
  }
  return false;
}

DisplayObject& DisplayObject::add_child(DisplayPtr child) {
  // A child already in this list is taken out before it is inserted again, so the end is then one
  // lower: with three children the index is 2.
  const size_t end = children_.size() - (child && child->parent_ == this ? 1 : 0);
  return add_child_at(std::move(child), end);
}

// Both checks come before anything is changed, so a throw leaves the tree as it was. An object
// that has a parent is removed there first, which also drops its frame range and tween, even if
// that parent is this one. The index therefore counts positions after that removal.
DisplayObject& DisplayObject::add_child_at(DisplayPtr child, size_t index) {
  if (!child) throw std::invalid_argument("add_child: no object");
  if (child->contains(this)) throw std::invalid_argument("add_child: an object cannot contain itself");
  DisplayObject& added = *child;
  if (child->parent_) child->parent_->remove_child(*child);
  index = std::min(index, children_.size());
  child->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  if (stage()) added.attach_to_stage_tree(true);
  return added;
}

DisplayPtr DisplayObject::remove_child(DisplayObject& child) {
  const auto it = std::find_if(children_.begin(), children_.end(), [&](const DisplayPtr& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  // This copy keeps the object alive after the erase, which may drop the last other owner.
  DisplayPtr kept = *it;
  const bool was_on_stage = stage() != nullptr;
  children_.erase(it);
  // Both maps are keyed by raw address. A leftover entry would make apply_tweens write through a
  // stale pointer, or would apply to a later object at the same address.
  child_frames_.erase(&child);
  child_tweens_.erase(&child);
  kept->parent_ = nullptr;
  if (was_on_stage) kept->attach_to_stage_tree(false);
  return kept;
}

void DisplayObject::remove_from_parent() {
  if (parent_) parent_->remove_child(*this);
}

void DisplayObject::remove_all_children() {
  while (!children_.empty()) remove_child(*children_.back());
}

void DisplayObject::attach_to_stage_tree(bool added) {
  if (added) {
    on_added_to_stage();
  } else {
    on_removed_from_stage();
  }
  // The loop runs over a copy because the hooks may add or remove children.
  const auto snapshot = children_;
  for (const auto& c : snapshot) c->attach_to_stage_tree(added);
}

DisplayObject* DisplayObject::child_at(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

int DisplayObject::child_index(const DisplayObject& child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == &child) return static_cast<int>(i);
  }
  return -1;
}

// The index is the final position: moving A to 2 in A, B, C gives B, C, A. The list is edited
// directly rather than through remove_child, so the child keeps its frame range and tween and no
// stage hooks run.
void DisplayObject::set_child_index(DisplayObject& child, size_t index) {
  const int from = child_index(child);
  if (from < 0) return;
  index = std::min(index, children_.size() - 1);
  DisplayPtr moved = children_[static_cast<size_t>(from)];
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(moved));
}

DisplayObject* DisplayObject::child(std::string_view child_name) const {
  for (const auto& c : children_) {
    if (c->name == child_name && child_present(*c)) return c.get();
  }
  return nullptr;
}

// Searches depth first, so a match deep inside an earlier child wins over a later direct child. A
// child absent on the current frame hides its whole subtree from the search.
DisplayObject* DisplayObject::find(std::string_view descendant_name, bool visible_only) const {
  for (const auto& c : children_) {
    if (!child_present(*c) || (visible_only && !c->visible)) continue;
    if (c->name == descendant_name) return c.get();
    if (DisplayObject* found = c->find(descendant_name, visible_only)) return found;
  }
  return nullptr;
}

// Each step may match at any depth below the previous one, so "a.b" finds a b nested far inside a.
// Only the first match for each step is followed, with no going back to try another a. An empty
// step, as in "a..b" or "a.", gives nullptr.
DisplayObject* DisplayObject::find_path(std::string_view dotted, bool visible_only) const {
  const DisplayObject* at = this;
  while (at) {
    const size_t dot = dotted.find('.');
    const std::string_view step = dotted.substr(0, dot);
    if (step.empty()) return nullptr;
    DisplayObject* next = at->find(step, visible_only);
    if (dot == std::string_view::npos) return next;
    dotted.remove_prefix(dot + 1);
    at = next;
  }
  return nullptr;
}

bool DisplayObject::shown() const {
  const DisplayObject* o = this;
  for (; o->parent_; o = o->parent_) {
    if (!o->visible || !o->parent_->child_present(*o)) return false;
  }
  return o->visible && o->stage_ != nullptr;
}

void DisplayObject::set_total_frames(int frames) {
  total_frames_ = std::max(1, frames);
  // Shrinking below the current frame counts as a real frame change, so tweens and the last
  // frame's script run.
  if (current_frame_ > total_frames_) move_to_frame(total_frames_);
}

void DisplayObject::set_frame_label(std::string label, int frame) { frame_labels_[std::move(label)] = frame; }

// Returns 0 for an unknown label, which cannot clash with a real frame because frames start at 1.
int DisplayObject::frame_of_label(std::string_view label) const {
  const auto it = frame_labels_.find(label);
  return it == frame_labels_.end() ? 0 : it->second;
}

void DisplayObject::goto_and_stop(int frame) {
  // Set before the move, so a script on the target frame that starts playback again has the last
  // word.
  playing_ = false;
  move_to_frame(frame);
}

void DisplayObject::goto_and_play(int frame) {
  playing_ = true;
  move_to_frame(frame);
}

bool DisplayObject::goto_and_stop(std::string_view label) {
  const int frame = frame_of_label(label);
  if (frame == 0) return false;
  goto_and_stop(frame);
  return true;
}

bool DisplayObject::goto_and_play(std::string_view label) {
  const int frame = frame_of_label(label);
  if (frame == 0) return false;
  goto_and_play(frame);
  return true;
}

// Going to the frame already shown does nothing, so its script is not run again. Otherwise the new
// frame is stored first, then tweens, the hook and the script run in that order, and the script
// sees children already in place.
void DisplayObject::move_to_frame(int frame) {
  frame = std::clamp(frame, 1, total_frames_);
  if (frame == current_frame_) return;
  current_frame_ = frame;
  apply_tweens();
  on_frame_changed();
  const auto script = frame_scripts_.find(frame);
  if (script == frame_scripts_.end() || !script->second) return;
  // A copy: the script may replace or clear the object's scripts.
  const auto run = script->second;
  run();
}

void DisplayObject::set_frame_script(int frame, std::function<void()> script) {
  frame_scripts_[frame] = std::move(script);
}

// The range includes both ends. A first of 0 or less means from frame 1 and a last of 0 or less
// means no end, so (5, 0) is frame 5 onwards; both at once remove the limit.
void DisplayObject::set_child_frames(DisplayObject& child, int first, int last) {
  if (first <= 0 && last <= 0) {
    child_frames_.erase(&child);
    return;
  }
  child_frames_[&child] = {std::max(first, 1), last <= 0 ? 1 << 30 : last};
}

bool DisplayObject::child_present(const DisplayObject& child) const {
  if (child_frames_.empty()) return true;
  const auto it = child_frames_.find(&child);
  if (it == child_frames_.end()) return true;
  return current_frame_ >= it->second.first && current_frame_ <= it->second.second;
}

void DisplayObject::set_child_tween(DisplayObject& child, std::vector<TweenKey> keys) {
  if (keys.empty()) {
    child_tweens_.erase(&child);
    return;
  }
  // apply_tweens takes the first later key it meets, so it depends on ascending frames.
  std::sort(keys.begin(), keys.end(), [](const TweenKey& a, const TweenKey& b) { return a.frame < b.frame; });
  child_tweens_[&child] = Tween{std::move(keys)};
  apply_tweens();
}

// Blends between the keys on either side of the current frame. Keys at frame 1 with x 0 and frame
// 11 with x 100 give t 0.5 and x 50 on frame 6. Before the first key or after the last, that key's
// values hold and t is 0, which also avoids dividing by zero. These values overwrite whatever was
// set on the child by hand.
void DisplayObject::apply_tweens() {
  for (auto& [child_ptr, tween] : child_tweens_) {
    auto* child = const_cast<DisplayObject*>(child_ptr);  // the map keys are our own children
    const auto& keys = tween.keys;
    const auto after = std::find_if(keys.begin(), keys.end(), [&](const TweenKey& k) { return k.frame > current_frame_; });
    const TweenKey& from = after == keys.begin() ? keys.front() : *(after - 1);
    const TweenKey& to = after == keys.end() ? from : *after;
    const float t = to.frame == from.frame ? 0.0f
                                           : static_cast<float>(current_frame_ - from.frame) /
                                                 static_cast<float>(to.frame - from.frame);
    child->x = lerp(from.x, to.x, t);
    child->y = lerp(from.y, to.y, t);
    child->scale_x = lerp(from.scale_x, to.scale_x, t);
    child->scale_y = lerp(from.scale_y, to.scale_y, t);
    child->rotation = lerp(from.rotation, to.rotation, t);
    child->alpha = lerp(from.alpha, to.alpha, t);
  }
}

void DisplayObject::advance_tick() {
  const DisplayPtr keep = weak_from_this().lock();  // a step may remove this object
  // Wraps from the last frame to the first: with 5 frames, 4 goes to 5 and 5 goes to 1.
  if (playing_ && total_frames_ > 1) move_to_frame(current_frame_ % total_frames_ + 1);
  if (enter_frame_) {
    // Copied because the step may replace or clear enter_frame_ while it is running.
    const auto step = enter_frame_;
    step();
  }
  if (children_.empty()) return;
  const auto snapshot = children_;
  for (const auto& c : snapshot) {
    // An earlier child's step may have removed this one or moved it elsewhere. Children absent on
    // the current frame are skipped too, so their timelines stand still until they return.
    if (c->parent_ == this && child_present(*c)) c->advance_tick();
  }
}

Point DisplayObject::to_child(const DisplayObject& child, Point local) const {
  return DrawState{}.then(child).apply_inverse(local);
}

// Covers the visible children present on this frame, each mapped into this object's coordinates.
// Objects with an area of their own need to override it.
Rect DisplayObject::local_bounds() const {
  Rect bounds;
  for (const auto& c : children_) {
    if (!c->visible || !child_present(*c)) continue;
    const Rect inner = c->local_bounds();
    if (inner.empty()) continue;
    bounds = union_of(bounds, DrawState{}.then(*c).map_rect(inner));
  }
  return bounds;
}

// Walks up to the root on each call and includes the root's own transform; nothing is cached, so
// moving any ancestor takes effect at once.
DrawState DisplayObject::stage_state() const {
  if (!parent_) return DrawState{}.then(*this);
  return parent_->stage_state().then(*this);
}

Rect DisplayObject::bounds_in_stage() const { return stage_state().map_rect(local_bounds()); }

Point DisplayObject::local_to_stage(Point p) const { return stage_state().apply(p); }

Point DisplayObject::stage_to_local(Point p) const { return stage_state().apply_inverse(p); }

bool DisplayObject::hit_self(Point) const { return false; }

bool DisplayObject::hit_deep(Point local) const {
  if (hit_self(local)) return true;
  // The clip limits only the children; the object's own area was tested before it.
  if (const auto clip = child_clip(); clip && !clip->contains(local)) return false;
  for (const auto& c : children_) {
    if (!c->visible || !child_present(*c)) continue;
    if (c->hit_deep(to_child(*c, local))) return true;
  }
  return false;
}

void DisplayObject::draw_self(Renderer&, const DrawState&) const {}

}  // namespace boomgrid
