/*
 * Turns texts from the wire into numbers, pieces and single lines. kit_int rests on kit_number,
 * which trims blanks first, so both accept the same spellings and differ in how they report a bad
 * one: NaN from kit_number, 0 from kit_int.
 */
#include "client/lobbex/kit_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace boomgrid {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

double kit_number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return 0;
  // std::from_chars accepts a leading minus but no plus, so the plus is taken off first.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text: "12x" parses as 12 but stops at the x, so it gives NaN.
  if (error != std::errc() || end != text.data() + text.size()) return std::numeric_limits<double>::quiet_NaN();
  return value;
}

int kit_int(std::string_view text) {
  const double value = std::trunc(kit_number(text));
  // The range is tested while the value is still a double, because casting one that does not fit
  // in an int is undefined. "-3.7" gives -3, "3000000000" gives 0.
  if (!std::isfinite(value) || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    return 0;
  return static_cast<int>(value);
}

std::string kit_text(int64_t value) { return std::to_string(value); }

std::string kit_one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') out.push_back(c);
  return out;
}

// "a,,b" gives "a", "" and "b", and an empty text gives one empty piece, so the result has at
// least one element. The pieces are views into the given text, which must outlive them.
std::vector<std::string_view> kit_split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace boomgrid
