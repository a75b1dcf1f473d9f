/*
 * Reads and writes the bracketed list text by recursion. Reading strips the outer brackets, cuts
 * the rest at each "~", joins the pieces of a nested list again by counting brackets, and then
 * reads every element in the same way.
 */
#include "nested_list.h"

#include "percent_codec.h"

namespace boomgrid {
namespace {

constexpr std::string_view reserved_escapes = ";/?:@&=+$,#";

// Gives at least one piece even for an empty text, so "[]" reads as a list of one empty text.
std::vector<std::string> split_at_tilde(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t end = text.find('~', start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

// Plain elements are unescaped; %FF becomes the byte 255, restored to "~" later.
std::string unescape_plain(std::string_view text) { return percent_decode_keeping(text, ""); }

std::vector<std::string> top_level_elements(std::string_view inner) {
  std::vector<std::string> elements;
  std::string buffer;
  int depth = 0;
  // For "a~[b~c]~d" the pieces are "a", "[b", "c]" and "d": "a" goes out at depth 0, "[b" raises
  // the depth and is buffered, and "c]" closes it, giving "[b~c]".
  for (const std::string& piece : split_at_tilde(inner)) {
    if (!piece.empty() && piece.front() == '[') ++depth;
    if (depth > 0) {
      buffer += piece;
      buffer += '~';
    } else {
      elements.push_back(unescape_plain(piece));
    }
    if (!piece.empty() && piece.back() == ']') {
      --depth;
      if (depth == 0) {
        buffer.pop_back();
        elements.push_back(uri_decode(buffer));
        buffer.clear();
      }
    }
  }
  return elements;
}

}  // namespace

std::string uri_decode(std::string_view text) { return percent_decode_keeping(text, reserved_escapes); }

std::vector<NestedList> read_nested_list(std::string_view text) {
  // A text without both brackets comes back as one text, which ends the recursion.
  if (text.size() < 2 || text.front() != '[' || text.back() != ']')
    return {NestedList{std::string(text)}};
  std::vector<NestedList> result;
  for (std::string element : top_level_elements(text.substr(1, text.size() - 2))) {
    size_t marker = element.find('\xFF');
    if (marker != std::string::npos) element[marker] = '~';
    std::vector<NestedList> inner = read_nested_list(element);
    if (inner.size() == 1)
      result.push_back(std::move(inner.front()));
    else
      result.push_back(NestedList{std::move(inner)});
  }
  return result;
}

std::string write_nested_list(const std::vector<NestedList>& items) {
  std::string out = "[";
  // "~", "%" and brackets are not in the kept set, so a text's own ones are written escaped.
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += '~';
    if (items[i].is_text())
      out += percent_encode_keeping(items[i].text(), "-_.!*'()");
    else
      out += write_nested_list(items[i].items());
  }
  out += ']';
  return out;
}

}  // namespace boomgrid
