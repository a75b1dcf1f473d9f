/*
 * Keeps a table of symbol definitions filled from layout texts, and builds a fresh tree of display
 * objects from it on demand. Loading parses a whole text, refuses names already taken, and checks
 * references between symbols only at the end, because a symbol may use one from a file read later.
 * create() hands a definition to Builder, whose symbol(), add() and make() call each other down
 * the tree; an instance child leads back into symbol(). Code that calls load_text() directly must
 * also run check_references() before create(), since the building relies on no symbol containing
 * itself.
 */
#include "symbol_library.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

#include "symbol_defs.h"

namespace boomgrid {

namespace {

// Holds a reference to the library's table, so it must not outlive the library; create() makes one
// for a single call. The images and metrics pointers may be null and are passed on as they are.
struct Builder {
  const std::map<std::string, std::shared_ptr<const SymbolDef>, std::less<>>& definitions;
  ImageCatalog* images;
  TextMetrics* metrics;

  DisplayPtr symbol(const SymbolDef& def, std::string name) const {
    DisplayPtr object = def.button ? std::make_shared<Button>(std::move(name)) : std::make_shared<DisplayObject>(std::move(name));
    fill_looks(*object, def.frames, def.labels, def.children);
    // Comes after the looks and children are in place. An instance can still override it, because
    // make() runs start_looks() on the finished object.
    if (def.playing) object->play();
    return object;
  }

  void fill_looks(DisplayObject& object, int looks, const std::map<std::string, int>& labels,
                  const std::vector<ChildDef>& children) const {
    object.set_total_frames(looks);
    for (const auto& [label, frame] : labels) object.set_frame_label(label, frame);
    for (const ChildDef& c : children) add(object, c);
  }

  // Order matters here: the frames and tween belong to the parent and are set through the
  // reference add_child() returns, so the child must be added first. A first frame of 0 means no
  // range was given, and the child is then present in all looks.
  void add(DisplayObject& parent, const ChildDef& def) const {
    DisplayPtr object = make(def);
    if (!object) return;
    place(*object, def);
    DisplayObject& added = parent.add_child(object);
    if (def.frames.first > 0) parent.set_child_frames(added, def.frames.first, def.frames.second);
    if (!def.tween.empty()) parent.set_child_tween(added, def.tween);
  }

  static void place(DisplayObject& o, const ChildDef& def) {
    // An unnamed instance keeps the symbol's name that make() gave it.
    if (!def.name.empty()) o.name = def.name;
    o.x = def.x;
    o.y = def.y;
    o.scale_x = def.scale_x;
    o.scale_y = def.scale_y;
    o.rotation = def.rotation;
    o.alpha = def.alpha;
    o.visible = def.visible;
    // Unset means the layout said nothing, so the object keeps its own default, which may differ
    // between types.
    if (def.touch_enabled) o.touch_enabled = *def.touch_enabled;
    if (def.touch_children) o.touch_children = *def.touch_children;
    for (const auto& [key, value] : def.data) o.data[key] = value;
  }

  // The frame comes first so that "playing" has the last word: with frame 2 and playing true, the
  // object goes to look 2 and then plays. With neither given, an instance stays as its symbol set
  // it up.
  static void start_looks(DisplayObject& o, const ChildDef& def) {
    if (def.frame) o.goto_and_stop(*def.frame);
    if (def.playing) {
      if (*def.playing) {
        o.play();
      } else {
        o.stop();
      }
    }
  }

  DisplayPtr make(const ChildDef& def) const {
    switch (def.kind) {
      case ChildDef::Kind::shape: {
        auto s = std::make_shared<Shape>();
        s->kind = def.shape_kind;
        s->w = def.w;
        s->h = def.h;
        s->corner_radius = def.radius;
        s->fill = def.fill;
        s->fill_alpha = def.fill_alpha;
        // Whether there is a gradient depends on the key being given, not on its value, so a
        // bottom colour of 0 (black) still makes one.
        s->gradient = def.fill_bottom.has_value();
        s->fill_bottom = def.fill_bottom.value_or(0);
        s->line = def.line;
        s->line_width = def.line_width;
        return s;
      }
      case ChildDef::Kind::bitmap: {
        auto b = std::make_shared<Bitmap>(std::string{}, def.image);
        b->origin_x = def.origin_x;
        b->origin_y = def.origin_y;
        b->smoothing = def.smoothing;
        b->catalog = images;
        return b;
      }
      case ChildDef::Kind::text: {
        auto t = std::make_shared<TextField>();
        t->w = def.w;
        t->h = def.h;
        t->format = def.format;
        t->multiline = def.multiline;
        t->word_wrap = def.wrap;
        t->input = def.input;
        t->password = def.password;
        t->selectable = def.selectable;
        t->restrict = def.restrict;
        t->max_chars = def.max_chars;
        t->background = def.background;
        t->background_color = def.background_color;
        t->border = def.border;
        t->border_color = def.border_color;
        t->metrics = metrics;
        // Set last, when the field already has its size, format, limits and metrics.
        t->set_text(def.text);
        return t;
      }
      case ChildDef::Kind::instance: {
        const auto it = definitions.find(def.symbol);
        // Reached only when check_references() was not run or its error was ignored; add() then
        // leaves this child out and goes on with the next.
        if (it == definitions.end()) return nullptr;  // load_folder refuses such layouts
        DisplayPtr o = symbol(*it->second, def.symbol);
        start_looks(*o, def);
        return o;
      }
      case ChildDef::Kind::button: {
        auto b = std::make_shared<Button>();
        b->enabled = def.enabled;
        fill_looks(*b, def.looks, def.labels, def.children);
        start_looks(*b, def);
        return b;
      }
      case ChildDef::Kind::clip: {
        auto c = std::make_shared<DisplayObject>();
        fill_looks(*c, def.looks, def.labels, def.children);
        start_looks(*c, def);
        return c;
      }
      case ChildDef::Kind::combo: {
        auto c = std::make_shared<ComboBox>();
        c->w = def.w;
        c->h = def.h;
        // Copies just the three format values that read_combo() reads; the font and alignment stay
        // the combo box's own.
        c->format.size = def.format.size;
        c->format.bold = def.format.bold;
        c->format.color = def.format.color;
        c->row_height = def.row_height;
        c->set_items(def.items);
        // The first item is chosen at the start; an empty list has no item 0 to choose.
        if (!def.items.empty()) c->select(0);
        return c;
      }
      case ChildDef::Kind::scroll: {
        auto pane = std::make_shared<ScrollPane>();
        pane->w = def.w;
        pane->h = def.h;
        pane->drag_scrolling = def.drag_scrolling;
        // Children go into the pane's content, not the pane itself, and refresh() follows once the
        // size and the whole content are known.
        for (const ChildDef& c : def.children) add(pane->content(), c);
        pane->refresh();
        return pane;
      }
      case ChildDef::Kind::image_holder: {
        auto holder = std::make_shared<ImageHolder>();
        holder->w = def.w;
        holder->h = def.h;
        return holder;
      }
    }
    return nullptr;
  }
};

// Gathers instances at any depth, including those inside inline buttons, clips and scroll panes.
// It doesn't follow an instance into its symbol; that symbol's own entry covers its contents. The
// pointers lead into the definitions and hold only while those live.
void collect_references(const std::vector<ChildDef>& children, std::vector<const ChildDef*>& out) {
  for (const ChildDef& c : children) {
    if (c.kind == ChildDef::Kind::instance) out.push_back(&c);
    collect_references(c.children, out);
  }
}

}  // namespace

SymbolLibrary::SymbolLibrary(ImageCatalog* images, TextMetrics* metrics) : images_(images), metrics_(metrics) {}

SymbolLibrary::~SymbolLibrary() = default;

std::optional<std::string> SymbolLibrary::load_folder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "layouts folder not found: " + folder;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) return "cannot read layouts folder " + folder + ": " + ec.message();
  // Directory order is unspecified. Sorting makes the first error the same on every machine: if
  // a.json and b.json both define a symbol, b.json is the one reported.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read " + path.string();
    std::ostringstream text;
    text << in.rdbuf();
    // Stops at the first bad file; symbols from the files before it stay in the table.
    if (auto error = load_text(text.str(), path.filename().string())) return error;
  }
  return check_references();
}

std::optional<std::string> SymbolLibrary::load_text(const std::string& json_text, const std::string& source_name) {
  std::vector<SymbolDef> parsed;
  try {
    parsed = parse_layout(json_text, source_name);
  } catch (const LayoutError& e) {
    return e.message;
  }
  // All names are checked before any is stored, so a refused text adds nothing to the table.
  for (const SymbolDef& s : parsed) {
    if (const auto it = definitions_.find(s.name); it != definitions_.end()) {
      return source_name + ": symbol '" + s.name + "' is already defined in " + it->second->source;
    }
  }
  for (SymbolDef& s : parsed) {
    // The name is copied first because the next line moves s, and its name with it, into the
    // stored definition.
    std::string name = s.name;
    definitions_[std::move(name)] = std::make_shared<const SymbolDef>(std::move(s));
  }
  return std::nullopt;
}

std::optional<std::string> SymbolLibrary::check_references() const {
  std::map<std::string, std::vector<std::string>, std::less<>> uses;
  for (const auto& [name, def] : definitions_) {
    std::vector<const ChildDef*> refs;
    collect_references(def->children, refs);
    for (const ChildDef* ref : refs) {
      if (!definitions_.contains(ref->symbol)) {
        return def->source + ": symbol '" + name + "': unknown symbol '" + ref->symbol + "'";
      }
      uses[name].push_back(ref->symbol);
    }
  }
  // A symbol that contains itself, directly or not, would never finish building.
  enum class Mark { unseen, open, done };
  std::map<std::string, Mark, std::less<>> marks;
  // Depth-first walk with three marks. If a uses b and b uses a, visiting a opens a, then b, then
  // meets a still open and reports it. A symbol used twice side by side is done by the second
  // visit, so it is no error. Map references stay valid while the recursion adds entries.
  std::function<std::optional<std::string>(const std::string&)> visit = [&](const std::string& name) -> std::optional<std::string> {
    Mark& mark = marks[name];
    if (mark == Mark::done) return std::nullopt;
    if (mark == Mark::open) return definitions_.at(name)->source + ": symbol '" + name + "' contains itself";
    mark = Mark::open;
    for (const std::string& used : uses[name]) {
      if (auto error = visit(used)) return error;
    }
    marks[name] = Mark::done;
    return std::nullopt;
  };
  for (const auto& [name, def] : definitions_) {
    if (auto error = visit(name)) return error;
  }
  return std::nullopt;
}

// The map's std::less<> compares a string_view directly, so no temporary string is made.
bool SymbolLibrary::has(std::string_view symbol) const { return definitions_.find(symbol) != definitions_.end(); }

std::vector<std::string> SymbolLibrary::symbol_names() const {
  std::vector<std::string> names;
  for (const auto& [name, def] : definitions_) names.push_back(name);
  return names;
}

DisplayPtr SymbolLibrary::create(std::string_view symbol, std::string instance_name) const {
  const auto it = definitions_.find(symbol);
  if (it == definitions_.end()) return nullptr;
  const Builder builder{definitions_, images_, metrics_};
  return builder.symbol(*it->second, instance_name.empty() ? std::string(symbol) : std::move(instance_name));
}

}  // namespace boomgrid
