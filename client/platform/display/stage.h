#pragma once
// The stage: the 735x450 root of the display list. It delivers touches and
// keys, keeps text focus, advances looks once per tick and draws through a
// Renderer. One stage per game; several may exist in one process.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display_object.h"

namespace boomgrid {

class ComboBox;
class ImageCatalog;
class RemoteImageLoader;
class TextField;
class TextMetrics;

inline constexpr float stage_width = 735;
inline constexpr float stage_height = 450;

// Key codes as the game uses them (letters are their upper-case ASCII codes,
// digits their ASCII codes).
namespace keycode {
inline constexpr int backspace = 8, tab = 9, enter = 13, shift = 16, escape = 27, space = 32;
inline constexpr int left = 37, up = 38, right = 39, down = 40, del = 46;
inline constexpr int back = 0x01000016;  // the device's back key (Escape on desktop)
}  // namespace keycode

struct KeyEvent {
  int code = 0;
  std::string text;  // the typed characters, UTF-8, for text entry
  bool shift = false;  // held with Shift (Shift-Tab goes backwards)
};

class Stage {
 public:
  Stage(ImageCatalog& images, RemoteImageLoader* remote_images, TextMetrics* text_metrics = nullptr);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  [[nodiscard]] DisplayObject& root() { return *root_; }
  [[nodiscard]] ImageCatalog& images() { return images_; }
  [[nodiscard]] RemoteImageLoader* remote_images() { return remote_images_; }
  [[nodiscard]] TextMetrics* text_metrics() { return text_metrics_; }
  void set_text_metrics(TextMetrics* metrics) { text_metrics_ = metrics; }

  // Input from the backend, in stage coordinates. Each touch id is one finger
  // (the mouse is touch 0); a press targets the object hit at touch_begin.
  void touch_begin(int id, Point p);
  void touch_move(int id, Point p);
  void touch_end(int id, Point p);
  // The pressed object of this touch gets a release outside at its end,
  // whatever it ends on (a drag that turned out not to be a tap).
  void cancel_touch(int id);
  [[nodiscard]] bool touch_cancelled(int id) const;
  void key_down(const KeyEvent& key);
  void key_up(const KeyEvent& key);
  // Text typed on a keyboard (the backend's text input), for the focused field only.
  void text_input(std::string_view utf8);
  // A mouse wheel: scrolls the innermost scroll pane under the point, up for dy > 0.
  void wheel(Point p, float dy);
  // The deepest shown, touch-enabled object at the point, or nullptr.
  [[nodiscard]] DisplayObject* hit_test(Point p) const;

  // Key listeners the game registers (Enter on the login screen, arrows in a
  // match); they run after the focused text field has taken typed text.
  std::function<void(const KeyEvent&)> on_key_down;
  std::function<void(const KeyEvent&)> on_key_up;
  // Stage-wide touch listeners, before any object hears of the touch (the
  // room list's drag scrolling); the event's target is the object hit, or null.
  TouchHandler on_touch_begin;
  TouchHandler on_touch_move;
  TouchHandler on_touch_end;

  // An input field takes the focus when touched; a touch elsewhere removes it.
  void set_focus(TextField* field);
  [[nodiscard]] TextField* focus() const;  // null once the field left the stage

  // Keyboard use. Tab and Shift-Tab move the keyboard focus along the tab
  // stops in drawing order (input fields, buttons, combo boxes and tap areas
  // that are shown and can be touched), so a panel's stops come in its own
  // order and hidden panels are skipped. A field reached so takes the text
  // focus with its text selected; any other stop is pressed and released by
  // Enter; a combo box steps its choice with the up and down arrows. The
  // stop reached by the keyboard is drawn with a focus ring. Tab and the keys
  // a stop takes never reach on_key_down.
  [[nodiscard]] static bool is_tab_stop(const DisplayObject& object);
  [[nodiscard]] std::vector<DisplayObject*> tab_stops() const;
  // Gives the keyboard focus (and its ring) to a stop; null removes it.
  void set_key_focus(DisplayObject* object);
  [[nodiscard]] DisplayObject* key_focus() const;  // null once it is not shown
  void move_key_focus(bool backward);
  // A press and release of the object as if tapped at its centre.
  void activate(DisplayObject& object);

  // Anti-aliasing on ("MEDIUM", also "HIGH" and "BEST") or off ("LOW").
  void set_quality(std::string quality);
  [[nodiscard]] const std::string& quality() const { return quality_; }
  [[nodiscard]] bool antialiasing() const;
  Color background_color = 0xffffff;

  // The combo box whose list is open; the stage draws it above everything.
  void set_open_combo(ComboBox* combo);
  [[nodiscard]] ComboBox* open_combo() const;

  // Plays looks and runs per-tick steps of every object on the stage.
  void tick();
  // A whole frame: begin, the tree in child order, the open list, end.
  void draw(Renderer& renderer);

 private:
  struct Press {
    DisplayHandle target;
    bool cancelled = false;
  };
  [[nodiscard]] static bool targetable(const DisplayObject& object);  // a touch may land on it
  static void run_touch_handler(const TouchHandler& handler, TouchEvent& event);
  [[nodiscard]] DisplayObject* probe(const DisplayObject& object, Point local) const;
  [[nodiscard]] bool covers_for_self(const DisplayObject& object, Point local) const;
  void draw_tree(Renderer& renderer, const DisplayObject& object, const DrawState& state);
  void change_hover(int id, DisplayObject* now, TouchEvent& event);
  void update_focus_for_touch(DisplayObject* target);
  void press(int id, DisplayObject* target, TouchEvent& event);
  void release(int id, DisplayObject* over, TouchEvent& event);
  [[nodiscard]] bool key_for_focused_stop(const KeyEvent& key);
  void draw_focus_ring(Renderer& renderer);

  ImageCatalog& images_;
  RemoteImageLoader* remote_images_;
  TextMetrics* text_metrics_;
  DisplayPtr root_;
  DisplayHandle focus_;
  DisplayHandle key_focus_;  // the stop the keyboard gave the focus (and the ring) to
  DisplayHandle tab_from_;   // where the next Tab starts: the last stop focused
  DisplayHandle open_combo_;
  std::map<int, Press> pressed_;         // touch id -> object pressed
  std::map<int, DisplayHandle> hover_;   // touch id -> object the touch is over
  std::string quality_ = "MEDIUM";
};

// The objects from `object` up to the root, each held alive while handlers run.
[[nodiscard]] std::vector<DisplayPtr> ancestry(DisplayObject* object);

}  // namespace boomgrid
