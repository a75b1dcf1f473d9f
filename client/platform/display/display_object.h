#pragma once
// The retained display list: a tree of named objects drawn in child order.
// Objects are found by name, show one of their looks (frames) by number, and
// can play their looks forward one per tick. Parents own their children;
// code that keeps an object across events keeps a DisplayHandle.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boomgrid {

class DisplayObject;
class Renderer;
class Stage;
struct DrawState;
using DisplayPtr = std::shared_ptr<DisplayObject>;
using DisplayHandle = std::weak_ptr<DisplayObject>;

struct Point {
  float x = 0;
  float y = 0;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
  [[nodiscard]] float right() const { return x + w; }
  [[nodiscard]] float bottom() const { return y + h; }
};

// Colours are 0xRRGGBB; opacity travels separately as `alpha`.
using Color = unsigned;

struct TouchEvent {
  int touch_id = 0;
  Point stage_point;              // stage coordinates
  DisplayObject* target = nullptr;   // the deepest touch-enabled object hit
  DisplayObject* current = nullptr;  // the object whose handler runs now
  bool stopped = false;           // a handler may stop the event rising further
};

using TouchHandler = std::function<void(TouchEvent&)>;

// One key of a child's motion across its parent's looks: on look `frame` the
// child stands exactly so; between two keys every value moves linearly.
struct TweenKey {
  int frame = 1;
  float x = 0, y = 0;
  float scale_x = 1, scale_y = 1;
  float rotation = 0;
  float alpha = 1;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  explicit DisplayObject(std::string name = {});
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // Identity and placement. Position is in the parent's coordinates; rotation
  // in degrees clockwise around the object's origin.
  std::string name;
  float x = 0, y = 0;
  float scale_x = 1, scale_y = 1;
  float rotation = 0;
  float alpha = 1;
  bool visible = true;
  bool touch_enabled = true;   // the object itself can be the target of touches
  bool touch_children = true;  // its children can be targets; when false, touches
                               // anywhere on its drawing (children included) target it
  // Arbitrary per-object values the game attaches (a room item's room id...).
  std::map<std::string, std::string> data;

  // Tree. add_child moves a child that has another parent; adding an object
  // to itself or to one of its descendants throws std::invalid_argument.
  [[nodiscard]] DisplayObject* parent() const { return parent_; }
  [[nodiscard]] Stage* stage() const;
  DisplayObject& add_child(DisplayPtr child);
  DisplayObject& add_child_at(DisplayPtr child, size_t index);
  DisplayPtr remove_child(DisplayObject& child);
  void remove_from_parent();
  void remove_all_children();
  [[nodiscard]] size_t num_children() const { return children_.size(); }
  [[nodiscard]] DisplayObject* child_at(size_t index) const;
  [[nodiscard]] int child_index(const DisplayObject& child) const;  // -1 when not a child
  void set_child_index(DisplayObject& child, size_t index);         // clamped to the last index
  [[nodiscard]] const std::vector<DisplayPtr>& children() const { return children_; }
  // The first direct child with this name, or nullptr.
  [[nodiscard]] DisplayObject* child(std::string_view child_name) const;
  // The first descendant with this name, depth-first in child order. Children
  // absent from the current look are never found; with visible_only, neither
  // are invisible objects nor anything inside them.
  [[nodiscard]] DisplayObject* find(std::string_view descendant_name, bool visible_only = false) const;
  // A dotted path of names, each step the first (visible, when asked) descendant of that name.
  [[nodiscard]] DisplayObject* find_path(std::string_view dotted, bool visible_only = false) const;
  template <class T> [[nodiscard]] T* find_as(std::string_view dotted) const {
    return dynamic_cast<T*>(find_path(dotted));
  }
  [[nodiscard]] DisplayHandle handle() { return weak_from_this(); }
  // True when this object and all its ancestors are visible and present and it is on a stage.
  [[nodiscard]] bool shown() const;
  // True when `other` is this object or one of its descendants.
  [[nodiscard]] bool contains(const DisplayObject* other) const;

  // Looks (frames), numbered from 1. A child placed with a frame range is only
  // present while the parent shows a look inside that range. A new object
  // stands stopped on look 1; a playing object loops back to look 1 after its last.
  [[nodiscard]] int current_frame() const { return current_frame_; }
  [[nodiscard]] int total_frames() const { return total_frames_; }
  void set_total_frames(int frames);
  void set_frame_label(std::string label, int frame);
  [[nodiscard]] int frame_of_label(std::string_view label) const;  // 0 when unknown
  // Frames outside 1..total_frames are clamped into it.
  void goto_and_stop(int frame);
  void goto_and_play(int frame);
  // By label; an unknown label changes nothing and returns false.
  bool goto_and_stop(std::string_view label);
  bool goto_and_play(std::string_view label);
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  [[nodiscard]] bool is_playing() const { return playing_; }
  // Runs each time the object arrives on that look from another one (by
  // playing or by goto); a goto to the look already shown runs nothing.
  void set_frame_script(int frame, std::function<void()> script);
  void clear_frame_scripts() { frame_scripts_.clear(); }
  // Limits a child's presence to looks first..last of this object (0 = always).
  void set_child_frames(DisplayObject& child, int first, int last);
  [[nodiscard]] bool child_present(const DisplayObject& child) const;
  // Moves a child across this object's looks; keys sorted by frame. Before
  // the first key and after the last the child keeps that key's placement.
  void set_child_tween(DisplayObject& child, std::vector<TweenKey> keys);

  // Per-tick work: registered steps run once per tick while the object is on stage.
  void set_enter_frame(std::function<void()> step) { enter_frame_ = std::move(step); }
  void clear_enter_frame() { enter_frame_ = nullptr; }
  [[nodiscard]] bool has_enter_frame() const { return static_cast<bool>(enter_frame_); }

  // Touches rise from the target through its ancestors.
  TouchHandler on_press;
  TouchHandler on_release;          // released over the object that was pressed
  TouchHandler on_release_outside;  // released elsewhere
  TouchHandler on_touch_move;       // a touch moving over the object
  TouchHandler on_touch_over;       // a moving touch came onto the object
  TouchHandler on_touch_out;        // a touch left the object, by moving or by ending

  // Geometry. Local bounds of the object's own drawing plus its present,
  // visible children.
  [[nodiscard]] virtual Rect local_bounds() const;
  [[nodiscard]] Rect bounds_in_stage() const;
  [[nodiscard]] Point local_to_stage(Point p) const;
  [[nodiscard]] Point stage_to_local(Point p) const;
  // The transform and opacity from the stage down to this object.
  [[nodiscard]] DrawState stage_state() const;
  // True when the local point lands on the object's own drawing (not children).
  [[nodiscard]] virtual bool hit_self(Point local) const;
  // True when the local point lands on its own drawing or any present, visible descendant's.
  [[nodiscard]] bool hit_deep(Point local) const;
  // Shapes and bitmaps are not interactive: touches on them go to their parent.
  [[nodiscard]] virtual bool interactive() const { return true; }
  [[nodiscard]] float width() const { return local_bounds().w * scale_x; }
  [[nodiscard]] float height() const { return local_bounds().h * scale_y; }

  // Called by the stage; subclasses draw themselves, then the stage draws children.
  virtual void draw_self(Renderer& renderer, const DrawState& state) const;
  void advance_tick();  // plays looks and runs enter-frame steps, then children first-to-last

 protected:
  virtual void on_frame_changed() {}
  // Children are drawn and touched only inside this local rectangle, when given.
  [[nodiscard]] virtual std::optional<Rect> child_clip() const { return std::nullopt; }
  virtual void on_added_to_stage() {}
  virtual void on_removed_from_stage() {}
  // What controls do with touches themselves, before the game's handlers run.
  // They arrive at every object between the pressed target and the root.
  virtual void touch_began(TouchEvent&) {}
  virtual void touch_dragged(TouchEvent&) {}
  virtual void touch_ended(TouchEvent&, bool /*released_inside*/) {}

 private:
  friend class Stage;
  struct Tween {
    std::vector<TweenKey> keys;
  };
  void move_to_frame(int frame);
  void apply_tweens();
  void attach_to_stage_tree(bool added);
  [[nodiscard]] Point to_child(const DisplayObject& child, Point local) const;

  DisplayObject* parent_ = nullptr;
  Stage* stage_ = nullptr;  // set on the stage's root only
  std::vector<DisplayPtr> children_;
  std::map<const DisplayObject*, std::pair<int, int>> child_frames_;
  std::map<const DisplayObject*, Tween> child_tweens_;
  std::map<int, std::function<void()>> frame_scripts_;
  std::map<std::string, int, std::less<>> frame_labels_;
  std::function<void()> enter_frame_;
  int current_frame_ = 1;
  int total_frames_ = 1;
  bool playing_ = false;
};

// Transform and opacity accumulated from the stage down to an object.
struct DrawState {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // affine: x' = a*x + c*y + tx, y' = b*x + d*y + ty
  float alpha = 1;
  [[nodiscard]] Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  [[nodiscard]] Point apply_inverse(Point p) const;
  [[nodiscard]] DrawState then(const DisplayObject& child) const;
  // The axis-aligned box around a local rectangle after this transform.
  [[nodiscard]] Rect map_rect(Rect local) const;
};

}  // namespace boomgrid
