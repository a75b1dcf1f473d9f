// Reads layout JSON into SymbolDefs, checking every key and value, so that a
// typing error in a layout is reported with its place instead of showing up
// as a missing or misplaced object on some screen.
#include <nlohmann/json.hpp>
#include <set>

#include "symbol_defs.h"

namespace boomgrid {

namespace {

using nlohmann::json;

// Never returns, so code after a failed check can rely on the value being good without an else
// branch.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw LayoutError{where + ": " + what}; }

// One JSON object: typed reads by key, and a final check that no key was left unread.
class Fields {
 public:
  // Keeps a reference to the JSON, which must therefore outlive this object; parse_layout() holds
  // the document until all symbols are read.
  Fields(const json& object, std::string where) : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) fail(where_, "expected an object");
  }

  [[nodiscard]] const std::string& where() const { return where_; }
  // Asking also marks the key as known, even when it is absent, which is what finish() relies on.
  [[nodiscard]] bool has(const char* key) {
    used_.insert(key);
    return object_.contains(key);
  }
  // at() throws the JSON library's own exception for a missing key, not a LayoutError, so callers
  // ask has() first.
  [[nodiscard]] const json& raw(const char* key) {
    used_.insert(key);
    return object_.at(key);
  }

  // An absent key gives the fallback, but a present one of the wrong type is an error: 12 and 1.5
  // pass, while "12" and null are refused.
  float number(const char* key, float fallback) {
    if (!has(key)) return fallback;
    const json& v = object_.at(key);
    if (!v.is_number()) fail(where_, std::string("\"") + key + "\" must be a number");
    return v.get<float>();
  }
  // A number written 2.0 counts as a fraction and is refused. The lower bound applies only to a
  // value from the file, not to the fallback.
  int integer(const char* key, int fallback, int lowest) {
    if (!has(key)) return fallback;
    const json& v = object_.at(key);
    if (!v.is_number_integer()) fail(where_, std::string("\"") + key + "\" must be a whole number");
    const int value = v.get<int>();
    if (value < lowest) fail(where_, std::string("\"") + key + "\" must be at least " + std::to_string(lowest));
    return value;
  }
  bool boolean(const char* key, bool fallback) {
    if (!has(key)) return fallback;
    const json& v = object_.at(key);
    if (!v.is_boolean()) fail(where_, std::string("\"") + key + "\" must be true or false");
    return v.get<bool>();
  }
  // Keeps "not given" apart from false, so the builder can leave an object's default alone.
  std::optional<bool> maybe_boolean(const char* key) {
    if (!has(key)) return std::nullopt;
    return boolean(key, false);
  }
  std::string text(const char* key, std::string fallback) {
    if (!has(key)) return fallback;
    const json& v = object_.at(key);
    if (!v.is_string()) fail(where_, std::string("\"") + key + "\" must be a text");
    return v.get<std::string>();
  }
  // Takes "#rrggbb" or a plain non-negative number, of which only the low 24 bits are kept.
  // "#ff8000" becomes 0xff8000, while "#fff" is refused for its length. A value of another type
  // leaves s empty and so fails the same check.
  Color color(const char* key, Color fallback) {
    if (!has(key)) return fallback;
    const json& v = object_.at(key);
    if (v.is_number_unsigned()) return v.get<Color>() & 0xffffff;
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    const bool shaped = s.size() == 7 && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shaped) fail(where_, std::string("\"") + key + "\" must be a colour \"#rrggbb\"");
    // The check above leaves exactly six hex digits, so stoul() can neither throw nor exceed 24
    // bits.
    return static_cast<Color>(std::stoul(s.substr(1), nullptr, 16));
  }

  // Call it after the last read: a key counts as known only once it has been asked for. This also
  // catches keys that belong to another type, such as "radius" on a text child.
  void finish() const {
    for (const auto& [key, value] : object_.items()) {
      if (!key.empty() && key[0] == '_') continue;  // comments
      if (!used_.contains(key)) fail(where_, "unknown key \"" + key + "\"");
    }
  }

 private:
  const json& object_;
  std::string where_;
  std::set<std::string> used_;
};

// Looks count from 1, and the owner's number of looks must be read beforehand. With 3 looks, a
// label may name 1, 2 or 3; 0 and 4 are refused.
std::map<std::string, int> read_labels(Fields& f, int looks) {
  std::map<std::string, int> labels;
  if (!f.has("labels")) return labels;
  const json& v = f.raw("labels");
  if (!v.is_object()) fail(f.where(), "\"labels\" must be an object of look numbers");
  for (const auto& [label, frame] : v.items()) {
    if (!frame.is_number_integer() || frame.get<int>() < 1 || frame.get<int>() > looks) {
      fail(f.where(), "label \"" + label + "\" must name a look from 1 to " + std::to_string(looks));
    }
    labels[label] = frame.get<int>();
  }
  return labels;
}

ChildDef::Kind kind_of(const std::string& type, const std::string& where) {
  static const std::map<std::string, ChildDef::Kind> kinds = {
      {"shape", ChildDef::Kind::shape},     {"bitmap", ChildDef::Kind::bitmap},
      {"text", ChildDef::Kind::text},       {"instance", ChildDef::Kind::instance},
      {"button", ChildDef::Kind::button},   {"clip", ChildDef::Kind::clip},
      {"combo", ChildDef::Kind::combo},     {"scroll", ChildDef::Kind::scroll},
      {"image_holder", ChildDef::Kind::image_holder}};
  const auto it = kinds.find(type);
  if (it == kinds.end()) fail(where, "unknown child type \"" + type + "\"");
  return it->second;
}

// Declared ahead because read_child() and read_children() call each other for nested children.
std::vector<ChildDef> read_children(Fields& f, const char* key, int parent_looks);

// Reads the keys shared by all child types. The looks checked here are the parent's, since frames
// and tween keys say when the child shows in its parent; the child's own looks are read later by
// read_looks().
void read_common(Fields& f, ChildDef& c, int parent_looks) {
  c.x = f.number("x", 0);
  c.y = f.number("y", 0);
  // "scale" is the fallback for both axes: scale 2 with scale_y 1 gives 2 across and 1 down.
  const float scale = f.number("scale", 1);
  c.scale_x = f.number("scale_x", scale);
  c.scale_y = f.number("scale_y", scale);
  c.rotation = f.number("rotation", 0);
  c.alpha = f.number("alpha", 1);
  c.visible = f.boolean("visible", true);
  c.touch_enabled = f.maybe_boolean("touch_enabled");
  c.touch_children = f.maybe_boolean("touch_children");
  if (f.has("frames")) {
    const json& v = f.raw("frames");
    const bool pair = v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer();
    if (!pair) fail(f.where(), "\"frames\" must be [first, last]");
    c.frames = {v[0].get<int>(), v[1].get<int>()};
    // In a parent with 3 looks, [2, 3] and [2, 2] pass, while [0, 1], [3, 2] and [2, 4] are
    // refused. A range from the file thus never equals the 0,0 that stands for always present.
    if (c.frames.first < 1 || c.frames.second < c.frames.first || c.frames.second > parent_looks) {
      fail(f.where(), "\"frames\" must lie within looks 1 to " + std::to_string(parent_looks));
    }
  }
  if (f.has("data")) {
    const json& v = f.raw("data");
    if (!v.is_object()) fail(f.where(), "\"data\" must be an object of texts");
    for (const auto& [key, value] : v.items()) {
      if (!value.is_string()) fail(f.where(), "\"data\" value \"" + key + "\" must be a text");
      c.data[key] = value.get<std::string>();
    }
  }
  // Must follow the placement reads above, because a tween key takes what it leaves out from the
  // child's own position, scale, rotation and alpha.
  if (f.has("tween")) {
    const json& v = f.raw("tween");
    if (!v.is_array() || v.empty()) fail(f.where(), "\"tween\" must be a list of keys");
    for (size_t i = 0; i < v.size(); ++i) {
      // Each key gets its own Fields, so a mistyped name inside it is reported with the key's
      // number, counted from 1.
      Fields k(v[i], f.where() + " tween key " + std::to_string(i + 1));
      TweenKey key;
      key.frame = k.integer("frame", 1, 1);
      if (key.frame > parent_looks) fail(k.where(), "\"frame\" beyond the parent's " + std::to_string(parent_looks) + " looks");
      key.x = k.number("x", c.x);
      key.y = k.number("y", c.y);
      // 0 stands for no common scale here, so the key falls back to the child's own scale_x and
      // scale_y.
      const float scale_k = k.number("scale", 0);
      key.scale_x = k.number("scale_x", scale_k > 0 ? scale_k : c.scale_x);
      key.scale_y = k.number("scale_y", scale_k > 0 ? scale_k : c.scale_y);
      key.rotation = k.number("rotation", c.rotation);
      key.alpha = k.number("alpha", c.alpha);
      k.finish();
      c.tween.push_back(key);
    }
  }
}

// The radius is read for every kind of shape, so finish() accepts it on a plain rect or an ellipse
// too.
void read_shape(Fields& f, ChildDef& c) {
  const std::string kind = f.text("kind", "rect");
  if (kind == "rect") {
    c.shape_kind = Shape::Kind::rect;
  } else if (kind == "rounded_rect") {
    c.shape_kind = Shape::Kind::rounded_rect;
  } else if (kind == "ellipse") {
    c.shape_kind = Shape::Kind::ellipse;
  } else {
    fail(f.where(), "\"kind\" must be rect, rounded_rect or ellipse");
  }
  c.w = f.number("w", 0);
  c.h = f.number("h", 0);
  c.radius = f.number("radius", 8);
  c.fill = f.color("fill", 0xffffff);
  c.fill_alpha = f.number("fill_alpha", 1);
  // Stays unset when the key is absent, since black is itself 0 and could not mark a missing
  // gradient.
  if (f.has("fill_bottom")) c.fill_bottom = f.color("fill_bottom", 0);
  c.line = f.color("line", 0x000000);
  c.line_width = f.number("line_width", 0);
}

void read_text(Fields& f, ChildDef& c) {
  c.w = f.number("w", 100);
  c.h = f.number("h", 20);
  c.text = f.text("text", "");
  c.format.font = f.text("font", "Arial");
  c.format.size = f.number("size", 15);
  c.format.bold = f.boolean("bold", false);
  c.format.color = f.color("color", 0x000000);
  const std::string align = f.text("align", "left");
  if (align == "left") {
    c.format.align = TextFormat::Align::left;
  } else if (align == "center") {
    c.format.align = TextFormat::Align::center;
  } else if (align == "right") {
    c.format.align = TextFormat::Align::right;
  } else {
    fail(f.where(), "\"align\" must be left, center or right");
  }
  c.multiline = f.boolean("multiline", false);
  c.wrap = f.boolean("wrap", false);
  c.input = f.boolean("input", false);
  c.password = f.boolean("password", false);
  c.selectable = f.boolean("selectable", false);
  c.restrict = f.text("restrict", "");
  // The lower bound refuses negative limits; 0 is also what an absent key gives.
  c.max_chars = f.integer("max_chars", 0, 0);
  c.background = f.boolean("background", false);
  c.background_color = f.color("background_color", 0xffffff);
  c.border = f.boolean("border", false);
  c.border_color = f.color("border_color", 0x000000);
}

// The number of looks comes first because labels and the starting frame are checked against it.
// Callers read the children afterwards with the same number as their limit.
void read_looks(Fields& f, ChildDef& c, int default_looks) {
  c.looks = f.integer("looks", default_looks, 1);
  c.labels = read_labels(f, c.looks);
  // Left unset when absent, so the builder jumps to a look only if the layout asks for one. The
  // fallback of 1 is never used, as the key is known to be there.
  if (f.has("frame")) c.frame = f.integer("frame", 1, 1);
  if (c.frame && *c.frame > c.looks) fail(f.where(), "\"frame\" beyond the " + std::to_string(c.looks) + " looks");
  c.playing = f.maybe_boolean("playing");
}

void read_combo(Fields& f, ChildDef& c) {
  c.w = f.number("w", 140);
  c.h = f.number("h", 26);
  c.format.size = f.number("size", 15);
  c.format.bold = f.boolean("bold", true);
  c.format.color = f.color("color", 0x000000);
  c.row_height = f.number("row_height", 0);
  // Without items the list stays empty, and the builder then selects nothing.
  if (!f.has("items")) return;
  const json& v = f.raw("items");
  if (!v.is_array()) fail(f.where(), "\"items\" must be a list of [label, value]");
  for (const json& item : v) {
    const bool pair = item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_string();
    if (!pair) fail(f.where(), "\"items\" must be a list of [label, value] texts");
    c.items.push_back({item[0].get<std::string>(), item[1].get<std::string>()});
  }
}

// Reads one child: first its name and type, then the shared keys, then those of its type, and last
// the check for unknown keys. A failure at any depth throws out of the whole parse.
ChildDef read_child(const json& v, const std::string& where, int parent_looks) {
  if (!v.is_object()) fail(where, "expected an object");
  // Looks at the name before Fields exists, so that every later message can carry it, as in "child
  // 2 'ok'". A name that isn't a text is left out of the place here and refused by the typed read
  // below.
  const auto name_it = v.find("name");
  const bool has_name = name_it != v.end() && name_it->is_string() && !name_it->get<std::string>().empty();
  Fields named(v, has_name ? where + " '" + name_it->get<std::string>() + "'" : where);
  ChildDef c;
  c.name = named.text("name", "");
  const std::string type = named.text("type", "");
  if (type.empty()) fail(named.where(), "every child needs a \"type\"");
  c.kind = kind_of(type, named.where());
  read_common(named, c, parent_looks);
  switch (c.kind) {
    case ChildDef::Kind::shape: read_shape(named, c); break;
    case ChildDef::Kind::bitmap:
      c.image = named.text("image", "");
      if (c.image.empty()) fail(named.where(), "a bitmap needs an \"image\"");
      c.origin_x = named.number("origin_x", 0);
      c.origin_y = named.number("origin_y", 0);
      c.smoothing = named.boolean("smoothing", true);
      break;
    case ChildDef::Kind::text: read_text(named, c); break;
    case ChildDef::Kind::instance:
      c.symbol = named.text("symbol", "");
      if (c.symbol.empty()) fail(named.where(), "an instance needs a \"symbol\"");
      // Only the lower bound is checked: the symbol may come later in this file or from another,
      // so its number of looks isn't known yet.
      if (named.has("frame")) c.frame = named.integer("frame", 1, 1);
      c.playing = named.maybe_boolean("playing");
      break;
    case ChildDef::Kind::button:
      // A button has 3 looks unless the layout says otherwise, and a clip has 1.
      read_looks(named, c, 3);
      c.enabled = named.boolean("enabled", true);
      c.children = read_children(named, "children", c.looks);
      break;
    case ChildDef::Kind::clip:
      read_looks(named, c, 1);
      c.children = read_children(named, "children", c.looks);
      break;
    case ChildDef::Kind::combo: read_combo(named, c); break;
    case ChildDef::Kind::scroll:
      c.w = named.number("w", 300);
      c.h = named.number("h", 200);
      c.drag_scrolling = named.boolean("drag_scrolling", true);
      // A pane's content has a single look, so the only frames range its children may give is [1,
      // 1].
      c.children = read_children(named, "children", 1);
      break;
    case ChildDef::Kind::image_holder:
      c.w = named.number("w", 0);
      c.h = named.number("h", 0);
      break;
  }
  // Has to come after the switch, where the keys of the child's type are asked for; earlier, they
  // would all count as unknown.
  named.finish();
  return c;
}

// A missing list means no children and is no error. The place grows by one "child N" step per
// level, counted from 1, so a message shows the path down to the faulty child.
std::vector<ChildDef> read_children(Fields& f, const char* key, int parent_looks) {
  std::vector<ChildDef> out;
  if (!f.has(key)) return out;
  const json& list = f.raw(key);
  if (!list.is_array()) fail(f.where(), std::string("\"") + key + "\" must be a list");
  for (size_t i = 0; i < list.size(); ++i) {
    out.push_back(read_child(list[i], f.where() + " child " + std::to_string(i + 1), parent_looks));
  }
  return out;
}

SymbolDef read_symbol(const std::string& name, const json& v, const std::string& source) {
  Fields f(v, source + ": symbol '" + name + "'");
  SymbolDef s;
  s.name = name;
  s.source = source;
  const std::string type = f.text("type", "clip");
  if (type != "clip" && type != "button") fail(f.where(), "\"type\" must be clip or button");
  s.button = type == "button";
  s.frames = f.integer("frames", 1, 1);
  s.labels = read_labels(f, s.frames);
  s.playing = f.boolean("playing", false);
  s.w = f.number("w", 0);
  s.h = f.number("h", 0);
  // Uses the frames read above as the limit for each child's frames and tween keys.
  s.children = read_children(f, "children", s.frames);
  f.finish();
  return s;
}

}  // namespace

// Returns every symbol of the text or throws LayoutError at the first fault; a partial list never
// gets out.
std::vector<SymbolDef> parse_layout(const std::string& json_text, const std::string& source_name) {
  json document;
  try {
    document = json::parse(json_text);
  } catch (const json::parse_error& e) {
    // Turns the JSON library's parse error into a LayoutError, the one type load_text() catches,
    // with the file's name in front.
    fail(source_name, std::string("not valid JSON: ") + e.what());
  }
  Fields top(document, source_name);
  // Asks has() first, so raw() isn't reached for a missing key. A document that is no object at
  // all has already failed in the Fields constructor.
  if (!top.has("symbols") || !top.raw("symbols").is_object()) fail(source_name, "expected { \"symbols\": { ... } }");
  top.finish();
  std::vector<SymbolDef> out;
  // The JSON library keeps an object's keys sorted and unique, so the symbols come out in name
  // order, and load_text() need only compare their names with those of earlier files.
  for (const auto& [name, body] : document.at("symbols").items()) out.push_back(read_symbol(name, body, source_name));
  return out;
}

}  // namespace boomgrid
