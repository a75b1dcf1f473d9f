#pragma once
// Text fields: static labels and input fields. Fonts: "Arial" in layouts is
// drawn with Liberation Sans, which has the same metrics.
#include <string>
#include <string_view>
#include <vector>

#include "display_object.h"

namespace boomgrid {

struct TextFormat {
  std::string font = "Arial";
  float size = 15;
  bool bold = false;
  Color color = 0x000000;
  enum class Align { left, center, right } align = Align::left;
};

// Measures text in stage pixels at the format's size. The SDL backend
// answers from the real font; without one, an estimate stands in.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  [[nodiscard]] virtual float width(const TextFormat& format, std::string_view text) = 0;
  [[nodiscard]] virtual float line_height(const TextFormat& format) = 0;
};

// Text sits 2 px inside its box on every side, as authoring tools lay it out.
inline constexpr float text_gutter = 2;

struct TextLine {
  std::string text;
  float x = 0, y = 0;  // top-left of the line in the field's coordinates
  float width = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;   // the widest line
  float height = 0;  // all lines
  float line_height = 0;
};

// Breaks at line breaks, and with `wrap` also between words to fit box_w.
// `metrics` may be null (estimated widths).
[[nodiscard]] TextLayout layout_text(const TextFormat& format, std::string_view text, float box_w, bool wrap,
                                     TextMetrics* metrics);

// One line cut to fit box_w (inside its gutters): when it is too wide, its
// last characters give way to an ellipsis, so a cut name reads as cut
// instead of stopping in the middle of a letter. `metrics` may be null.
[[nodiscard]] std::string fit_line(const TextFormat& format, std::string_view text, float box_w, TextMetrics* metrics);

class TextField : public DisplayObject {
 public:
  explicit TextField(std::string name = {}) : DisplayObject(std::move(name)) {}

  // The box: text is laid out inside (0,0)-(w,h), clipped to it.
  float w = 100, h = 20;
  TextFormat format;
  bool multiline = false;
  bool word_wrap = false;
  bool selectable = false;
  // Background box drawn behind the text (input fields usually have one).
  bool background = false;
  Color background_color = 0xffffff;
  bool border = false;
  Color border_color = 0x000000;

  // Input.
  bool input = false;          // editable by the player
  bool password = false;       // shown as asterisks
  int max_chars = 0;           // 0: no limit; counted in characters, not bytes
  // Allowed characters as ranges and singles, "a-zA-Z0-9_"; a "^" switches to
  // excluding what follows (a leading one excludes from everything); "\" makes
  // the next character literal. Empty allows everything printable.
  std::string restrict;
  // Measures the text while the field is off stage (the symbol library sets
  // it); on a stage the stage's metrics answer.
  TextMetrics* metrics = nullptr;

  [[nodiscard]] const std::string& text() const { return text_; }
  void set_text(std::string text);
  // Typed text passes the restriction and the length limit first; control
  // characters are dropped (a line break stays in multiline fields).
  void type_text(std::string_view typed);
  void erase_last_character();  // one UTF-8 character
  [[nodiscard]] bool accepts(char32_t c) const;
  // The whole text becomes selected: the next typing replaces it, a backspace empties it.
  void select_all() { all_selected_ = !text_.empty(); }
  [[nodiscard]] bool all_selected() const { return all_selected_; }
  void clear_selection() { all_selected_ = false; }
  // What the field shows: the text, or one asterisk per character for passwords.
  [[nodiscard]] std::string shown_text() const;
  // Width and height of the laid-out text in pixels (not of the box).
  [[nodiscard]] float text_width() const;
  [[nodiscard]] float text_height() const;
  [[nodiscard]] TextLayout layout() const;
  [[nodiscard]] TextMetrics* active_metrics() const;

  std::function<void()> on_change;  // after every edit by the player

  [[nodiscard]] Rect local_bounds() const override { return {0, 0, w, h}; }
  [[nodiscard]] bool hit_self(Point local) const override;
  void draw_self(Renderer& renderer, const DrawState& state) const override;

 private:
  std::string text_;
  bool all_selected_ = false;
};

}  // namespace boomgrid
