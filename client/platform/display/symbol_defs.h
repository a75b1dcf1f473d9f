#pragma once
// The checked form of a layout file, kept by SymbolLibrary and turned into
// display objects by its builder. Only the library's own files include this.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "display_object.h"
#include "shapes.h"
#include "text_field.h"

namespace boomgrid {

struct ChildDef {
  enum class Kind { shape, bitmap, text, instance, button, clip, combo, scroll, image_holder };
  Kind kind = Kind::clip;
  std::string name;
  float x = 0, y = 0, scale_x = 1, scale_y = 1, rotation = 0, alpha = 1;
  bool visible = true;
  std::optional<bool> touch_enabled, touch_children;
  std::pair<int, int> frames{0, 0};  // present on these looks of the parent; 0,0 = always
  std::vector<TweenKey> tween;
  std::map<std::string, std::string> data;

  // shape
  Shape::Kind shape_kind = Shape::Kind::rect;
  float w = 0, h = 0;
  float radius = 8;
  Color fill = 0xffffff;
  float fill_alpha = 1;
  std::optional<Color> fill_bottom;
  Color line = 0x000000;
  float line_width = 0;
  // bitmap
  std::string image;
  float origin_x = 0, origin_y = 0;
  bool smoothing = true;
  // text (w, h shared with shape)
  std::string text;
  TextFormat format;
  bool multiline = false, wrap = false, input = false, password = false, selectable = false;
  std::string restrict;
  int max_chars = 0;
  bool background = false, border = false;
  Color background_color = 0xffffff, border_color = 0x000000;
  // instance
  std::string symbol;
  // inline clip and button, symbol instances
  int looks = 1;
  std::map<std::string, int> labels;
  std::optional<int> frame;
  std::optional<bool> playing;
  bool enabled = true;
  std::vector<ChildDef> children;  // clip, button; the content of a scroll pane
  // combo
  float row_height = 0;
  std::vector<ComboBox::Item> items;
  // scroll
  bool drag_scrolling = true;
};

struct SymbolDef {
  std::string name;
  std::string source;  // the file it came from
  bool button = false;
  int frames = 1;
  std::map<std::string, int> labels;
  bool playing = false;
  float w = 0, h = 0;
  std::vector<ChildDef> children;
};

// Throws LayoutError with the place and the fault.
[[nodiscard]] std::vector<SymbolDef> parse_layout(const std::string& json_text, const std::string& source_name);

struct LayoutError {
  std::string message;
};

}  // namespace boomgrid
