/*
 * Holds the editing rules of a text field and lays out and draws its text. type_text filters and
 * appends input, shown_text applies the password mask, and layout_text splits the result into
 * paragraphs, wraps them if asked and places the lines; the size getters and the caret read that
 * layout. It is computed anew on each call, so it cannot go stale when a field's members change.
 * Text is UTF-8, and counting, cutting and range checks work on whole characters, not bytes.
 */
#include "text_field.h"

#include <algorithm>

#include "renderer.h"
#include "shapes.h"
#include "stage.h"
#include "utf8.h"

namespace boomgrid {

namespace {

// Liberation Sans averages a little over half an em per character; used only
// when no font is at hand (tests of the display list alone).
float estimate_width(const TextFormat& format, std::string_view text) {
  return static_cast<float>(utf8::length(text)) * format.size * (format.bold ? 0.58f : 0.55f);
}

float measure(TextMetrics* metrics, const TextFormat& format, std::string_view text) {
  return metrics ? metrics->width(format, text) : estimate_width(format, text);
}

// Splits at \n, \r or \r\n, the pair counting as one break. The result has at least one entry:
// empty text gives one empty paragraph, and a break at the end adds an empty last one. The views
// point into text, which must outlive them.
std::vector<std::string_view> paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    out.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  out.push_back(text.substr(start));
  return out;
}

// Splits a word that alone is wider than the box at character boundaries.
void break_long_word(std::string_view word, float avail, const TextFormat& format, TextMetrics* metrics,
                     std::vector<std::string>& lines, std::string& current) {
  size_t pos = 0;
  while (pos < word.size()) {
    const size_t before = pos;
    (void)utf8::next(word, pos);
    std::string candidate = current + std::string(word.substr(before, pos - before));
    // A character is taken even if it alone is too wide, as long as the line is empty; otherwise a
    // narrow box would produce empty lines. The tail stays in current, so the next word can join
    // it.
    if (!current.empty() && measure(metrics, format, candidate) > avail) {
      lines.push_back(std::move(current));
      current = std::string(word.substr(before, pos - before));
    } else {
      current = std::move(candidate);
    }
  }
}

void wrap_paragraph(std::string_view paragraph, float avail, const TextFormat& format, TextMetrics* metrics,
                    std::vector<std::string>& lines) {
  std::string current;
  size_t pos = 0;
  // pos may equal the size: an empty paragraph or one ending in a blank still has an empty last
  // word to handle. Such empty words also keep runs of blanks within a line, while blanks at its
  // start are lost.
  while (pos <= paragraph.size()) {
    const size_t space = paragraph.find(' ', pos);
    const std::string_view word = paragraph.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
    std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
    if (measure(metrics, format, candidate) <= avail) {
      current = std::move(candidate);
    } else {
      if (!current.empty()) lines.push_back(std::move(current));
      // A moved-from string has no specified content, so it is cleared before reuse.
      current.clear();
      if (measure(metrics, format, word) <= avail) {
        current = std::string(word);
      } else {
        break_long_word(word, avail, format, metrics, lines, current);
      }
    }
    if (space == std::string_view::npos) break;
    pos = space + 1;
  }
  // Pushed even when empty, so that a blank paragraph keeps its line.
  lines.push_back(std::move(current));
}

// Walks the whole set and lets the last matching item decide. A caret flips between allowing and
// excluding, and a leading one also makes allowed the starting value, so ^0-9 accepts whatever is
// not a digit.
bool in_restriction(std::string_view allowed_set, char32_t c) {
  std::u32string items;
  for (size_t pos = 0; pos < allowed_set.size();) items += utf8::next(allowed_set, pos);
  bool allowed = !items.empty() && items[0] == U'^';
  bool excluding = false;
  for (size_t i = 0; i < items.size(); ++i) {
    char32_t first = items[i];
    if (first == U'^') {
      excluding = !excluding;
      continue;
    }
    if (first == U'\\' && i + 1 < items.size()) first = items[++i];
    char32_t last = first;
    // A hyphen makes a range only with a character on both sides; at the end of the set it stands
    // for itself. An escaped upper end takes one more item, hence the extra step of i.
    if (i + 2 < items.size() && items[i + 1] == U'-') {
      last = items[i + 2];
      if (last == U'\\' && i + 3 < items.size()) {
        last = items[i + 3];
        ++i;
      }
      i += 2;
    }
    if (c >= first && c <= last) allowed = !excluding;
  }
  return allowed;
}

}  // namespace

// Returns the text unchanged if it fits; otherwise drops one character at a time from the end
// until the rest and the ellipsis fit together. If that never happens, the ellipsis is returned
// without being measured against the box.
std::string fit_line(const TextFormat& format, std::string_view text, float box_w, TextMetrics* metrics) {
  const float avail = box_w - 2 * text_gutter;
  if (measure(metrics, format, text) <= avail) return std::string(text);
  static constexpr std::string_view ellipsis = "\u2026";
  std::string_view kept = text;
  while (!kept.empty()) {
    kept = kept.substr(0, utf8::last_start(kept));
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);  // no blank before the ellipsis
    std::string cut(kept);
    cut.append(ellipsis);
    if (measure(metrics, format, cut) <= avail) return cut;
  }
  return std::string(ellipsis);
}

TextLayout layout_text(const TextFormat& format, std::string_view text, float box_w, bool wrap, TextMetrics* metrics) {
  TextLayout out;
  out.line_height = metrics ? metrics->line_height(format) : format.size * 1.15f;
  // The lower limit of 1 keeps the width positive in a box narrower than its gutters; wrapping
  // then goes down to about one character a line.
  const float avail = std::max(1.0f, box_w - 2 * text_gutter);
  std::vector<std::string> lines;
  for (std::string_view paragraph : paragraphs(text)) {
    if (wrap) {
      wrap_paragraph(paragraph, avail, format, metrics, lines);
    } else {
      lines.emplace_back(paragraph);
    }
  }
  float y = text_gutter;
  for (auto& line : lines) {
    TextLine placed;
    placed.width = line.empty() ? 0 : measure(metrics, format, line);
    switch (format.align) {
      case TextFormat::Align::left: placed.x = text_gutter; break;
      // The gutters are equal on both sides and cancel out. A line wider than the box gets a
      // negative x and sticks out evenly at both ends.
      case TextFormat::Align::center: placed.x = (box_w - placed.width) / 2; break;
      case TextFormat::Align::right: placed.x = box_w - text_gutter - placed.width; break;
    }
    placed.y = y;
    placed.text = std::move(line);
    y += out.line_height;
    out.width = std::max(out.width, placed.width);
    out.lines.push_back(std::move(placed));
  }
  // The single empty line stays in lines although the height is 0, because the caret in draw_self
  // needs a last line to stand on.
  const bool blank = out.lines.size() == 1 && out.lines[0].text.empty();
  out.height = blank ? 0 : out.line_height * static_cast<float>(out.lines.size());
  return out;
}

// Takes the text as it is: neither restrict nor max_chars applies, and on_change is not called.
void TextField::set_text(std::string text) {
  text_ = std::move(text);
  all_selected_ = false;
}

bool TextField::accepts(char32_t c) const {
  if (c < 0x20 || c == 0x7F || c == utf8::replacement) return false;
  return restrict.empty() || in_restriction(restrict, c);
}

// Collects the accepted characters first and touches text_ only afterwards. With everything
// selected the count starts at 0, since the old text is about to go.
void TextField::type_text(std::string_view typed) {
  size_t count = all_selected_ ? 0 : utf8::length(text_);
  std::string added;
  for (size_t pos = 0; pos < typed.size();) {
    const char32_t c = utf8::next(typed, pos);
    // A line break must bypass accepts, which refuses whatever lies below 0x20; so restrict does
    // not apply to it either.
    const bool line_break = c == U'\n' && multiline;
    if (!line_break && !accepts(c)) continue;
    // Checked after the filter, so refused characters use up no room. A max_chars of 0 or less
    // sets no limit.
    if (max_chars > 0 && count >= static_cast<size_t>(max_chars)) break;
    utf8::append(added, c);
    ++count;
  }
  // When nothing was accepted, the text and the selection stay as they were, so a refused key
  // cannot wipe a selected text.
  if (added.empty()) return;
  if (all_selected_) text_.clear();
  all_selected_ = false;
  text_ += added;
  // Called last, so a handler that reads the field sees the new text and the selection already
  // dropped.
  if (on_change) on_change();
}

void TextField::erase_last_character() {
  if (text_.empty()) return;
  if (all_selected_) {
    text_.clear();
    all_selected_ = false;
  } else {
    text_.erase(utf8::last_start(text_));
  }
  if (on_change) on_change();
}

// Layout and drawing both use this string, so widths and the caret of a password field follow the
// asterisks and not the hidden characters.
std::string TextField::shown_text() const {
  if (!password) return text_;
  return std::string(utf8::length(text_), '*');
}

// The stage's metrics win over the field's own pointer, which serves off stage or when the stage
// has none. The result may be null, and the layout then estimates widths.
TextMetrics* TextField::active_metrics() const {
  if (Stage* s = stage(); s && s->text_metrics()) return s->text_metrics();
  return metrics;
}

TextLayout TextField::layout() const {
  return layout_text(format, shown_text(), w, multiline && word_wrap, active_metrics());
}

float TextField::text_width() const { return layout().width; }

float TextField::text_height() const { return layout().height; }

bool TextField::hit_self(Point local) const { return Rect{0, 0, w, h}.contains(local); }

void TextField::draw_self(Renderer& renderer, const DrawState& state) const {
  if (background || border) {
    Shape box;
    box.w = w;
    box.h = h;
    box.fill = background_color;
    // With a border alone the fill is fully transparent; with a background alone the line width is
    // 0. The box is drawn before the clip is pushed, so its edge is not cut.
    box.fill_alpha = background ? 1 : 0;
    box.line = border_color;
    box.line_width = border ? 1 : 0;
    renderer.fill_shape(box, state);
  }
  // Keeps text and caret that overflow inside the field's box. It must be matched by the pop at
  // the end, so an early return in between would leave the clip in force.
  renderer.push_clip(state.map_rect({0, 0, w, h}));
  const std::string shown = shown_text();
  if (!shown.empty()) renderer.draw_text(*this, shown, state);
  Stage* s = stage();
  if (input && s && s->focus() == this) {
    const TextLayout placed = layout();
    const TextLine& last = placed.lines.back();
    Shape caret;
    // The caret stands 1 px after the last line, so it follows the alignment; in an empty
    // left-aligned field it is at x = 2 + 0 + 1 = 3.
    caret.x = last.x + last.width + 1;
    caret.y = last.y + 1;
    caret.w = 1;
    caret.h = std::max(1.0f, placed.line_height - 2);
    caret.fill = format.color;
    renderer.fill_shape(caret, state.then(caret));
  }
  renderer.pop_clip();
}

}  // namespace boomgrid
