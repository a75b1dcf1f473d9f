#pragma once
// How the kit reads texts from the wire as numbers and splits its fields.
// A wire value is a text; where a number is needed the empty text (or blanks
// only) reads as 0 and anything that is not a number reads as NaN, so that a
// comparison with it never holds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boomgrid {

// The number a text stands for: optional blanks, a decimal number, optional
// blanks. "" -> 0, "12" -> 12, "1.5" -> 1.5, "x" -> NaN.
[[nodiscard]] double kit_number(std::string_view text);

// The number cut to a whole number (toward zero) and held in 32 bits;
// NaN and out-of-range values give 0.
[[nodiscard]] int kit_int(std::string_view text);

// A whole number as the wire writes it ("12", "-3").
[[nodiscard]] std::string kit_text(int64_t value);

// Splits at every occurrence of the separator; n separators give n + 1 pieces.
[[nodiscard]] std::vector<std::string_view> kit_split(std::string_view text, char separator);

// The text with every line feed and carriage return taken out, so that a
// field can never end the line it travels in.
[[nodiscard]] std::string kit_one_line(std::string_view text);

[[nodiscard]] inline bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace boomgrid
