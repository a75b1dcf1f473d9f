/*
 * Draws a one-line selection box and its drop-down list, and turns taps into a selection. The box
 * paints itself in draw_self, while the open list is painted separately by draw_list; the open
 * flag is mirrored in the stage's open_combo so the stage knows which list is showing. Drawing,
 * hit testing and row lookup share list_rect, so a row is tapped where it is painted. A tap runs
 * through touch_ended, which opens a closed box, or finds the row, closes the list, selects and
 * then calls on_change.
 */
#include <algorithm>

#include "controls.h"
#include "renderer.h"
#include "shapes.h"
#include "stage.h"

namespace boomgrid {

namespace {

constexpr Color box_fill = 0xffffff;
constexpr Color box_line = 0x7a7a7a;
constexpr Color selected_row_fill = 0xcfe3ff;
constexpr float arrow_area = 22;

void draw_box(Renderer& renderer, const DrawState& state, Rect r, Color fill, Color line) {
  Shape box;
  box.x = r.x;
  box.y = r.y;
  box.w = r.w;
  box.h = r.h;
  box.fill = fill;
  box.line = line;
  box.line_width = 1;
  renderer.fill_shape(box, state.then(box));
}

// One line of text, vertically centred in the row r.
void draw_line(Renderer& renderer, const DrawState& state, const TextFormat& format, Rect r, const std::string& text,
               TextMetrics* metrics) {
  if (text.empty()) return;
  TextField line;
  line.format = format;
  line.w = r.w;
  line.h = r.h;
  line.x = r.x;
  // Without a stage there are no metrics, so the height is estimated: size 15 gives 17.25, which
  // leaves 4.375 above the line in a row 26 high, before the gutter is taken off.
  const float line_height = metrics ? metrics->line_height(format) : format.size * 1.15f;
  line.y = r.y + (r.h - line_height) / 2 - text_gutter;
  renderer.draw_text(line, text, state.then(line));
}

}  // namespace

ComboBox::ComboBox(std::string name) : DisplayObject(std::move(name)) {
  format.bold = true;
  touch_children = false;
}

void ComboBox::set_items(std::vector<Item> new_items) {
  items = std::move(new_items);
  // The selection is kept by position, not by value, and falls back to the first item only when
  // the new list is too short. The cast to int matters: compared as unsigned, -1 would look too
  // large and select item 0.
  if (selected_index >= static_cast<int>(items.size())) selected_index = items.empty() ? -1 : 0;
}

void ComboBox::add_item(std::string label, std::string value) {
  items.push_back({std::move(label), std::move(value)});
  if (selected_index < 0) selected_index = 0;
}

void ComboBox::remove_all() {
  items.clear();
  selected_index = -1;
  close();
}

void ComboBox::select(int index) {
  selected_index = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
}

const ComboBox::Item* ComboBox::selected() const {
  if (selected_index < 0 || selected_index >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<size_t>(selected_index)];
}

void ComboBox::open() {
  if (items.empty()) return;
  open_ = true;
  if (Stage* s = stage()) s->set_open_combo(this);
}

void ComboBox::close() {
  open_ = false;
  // The stage's entry is cleared only if it is this box, so closing one box leaves another's open
  // list alone.
  if (Stage* s = stage(); s && s->open_combo() == this) s->set_open_combo(nullptr);
}

// Prefers below and goes above only if below passes the stage's bottom edge and above still starts
// at or under its top; when neither fits, below wins. Five rows of 26 under a box 26 high span y
// 26 to 156, or -130 to 0 when above.
Rect ComboBox::list_rect() const {
  const float height = row_h() * static_cast<float>(items.size());
  const Rect below{0, h, w, height};
  if (!stage()) return below;
  const DrawState state = stage_state();
  const bool leaves_bottom = state.map_rect(below).bottom() > stage_height;
  const Rect above{0, -height, w, height};
  if (leaves_bottom && state.map_rect(above).y >= 0) return above;
  return below;
}

int ComboBox::item_at(Point local) const {
  if (!open_) return -1;
  const Rect list = list_rect();
  if (!list.contains(local)) return -1;
  const int index = static_cast<int>((local.y - list.y) / row_h());
  // A point 60 under the list's top with rows of 26 gives 2.3, so row 2. The clamp keeps a point
  // on the bottom edge from yielding one row too many.
  return std::clamp(index, 0, static_cast<int>(items.size()) - 1);
}

TextMetrics* ComboBox::metrics() const {
  Stage* s = stage();
  return s ? s->text_metrics() : nullptr;
}

float ComboBox::label_width() const { return w - arrow_area - 4; }

std::string ComboBox::shown_label() const {
  const Item* item = selected();
  return item != nullptr ? fit_line(format, item->label, label_width(), metrics()) : std::string();
}

bool ComboBox::hit_self(Point local) const {
  return Rect{0, 0, w, h}.contains(local) || (open_ && list_rect().contains(local));
}

void ComboBox::draw_self(Renderer& renderer, const DrawState& state) const {
  draw_box(renderer, state, {0, 0, w, h}, box_fill, box_line);
  renderer.push_clip(state.map_rect({0, 0, w - arrow_area, h}));
  draw_line(renderer, state, format, {4, 0, label_width(), h}, shown_label(), metrics());
  renderer.pop_clip();
  TextFormat arrow = format;
  arrow.size = std::min(format.size, h * 0.5f);
  arrow.align = TextFormat::Align::center;
  draw_line(renderer, state, arrow, {w - arrow_area, 0, arrow_area, h}, open_ ? "\u25B2" : "\u25BC", metrics());
}

void ComboBox::draw_list(Renderer& renderer, const DrawState& state) const {
  if (!open_) return;
  const Rect list = list_rect();
  draw_box(renderer, state, list, box_fill, box_line);
  for (size_t i = 0; i < items.size(); ++i) {
    const Rect row{list.x, list.y + row_h() * static_cast<float>(i), list.w, row_h()};
    if (static_cast<int>(i) == selected_index) draw_box(renderer, state, row, selected_row_fill, selected_row_fill);
    renderer.push_clip(state.map_rect(row));
    draw_line(renderer, state, format, {row.x + 4, row.y, row.w - 8, row.h},
              fit_line(format, items[i].label, row.w - 8, metrics()), metrics());
    renderer.pop_clip();
  }
}

void ComboBox::touch_ended(TouchEvent& event, bool released_inside) {
  if (!released_inside) return;
  const Point local = stage_to_local(event.stage_point);
  if (!open_) {
    open();
    return;
  }
  // The row must be looked up before close(), because item_at returns -1 once the list is closed.
  // A tap on the box itself also gives -1 and so just closes the list.
  const int index = item_at(local);
  close();
  if (index < 0) return;
  select(index);
  // Runs last, so the handler sees the new selection and a closed list. Picking the row that was
  // already selected calls it too.
  if (on_change) on_change();
}

}  // namespace boomgrid
