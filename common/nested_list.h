#pragma once
// The nested list text in which the arena map travels: "[" + elements joined
// by "~" + "]", elements being texts or nested lists. A nested list of one
// element collapses to that element, and the character of code 255 (%FF in a
// plain element) stands for a "~" inside an element.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace boomgrid {

struct NestedList {
  std::variant<std::string, std::vector<NestedList>> value;

  [[nodiscard]] bool is_text() const { return std::holds_alternative<std::string>(value); }
  [[nodiscard]] const std::string& text() const { return std::get<std::string>(value); }
  [[nodiscard]] const std::vector<NestedList>& items() const { return std::get<std::vector<NestedList>>(value); }
  [[nodiscard]] bool operator==(const NestedList&) const = default;
};

// Reads a text into a list of elements (always a list at the top).
[[nodiscard]] std::vector<NestedList> read_nested_list(std::string_view text);

// Writes a list of texts and lists in the same format ("[" ... "]").
[[nodiscard]] std::string write_nested_list(const std::vector<NestedList>& items);

// Decodes escapes the way chat texts are decoded: every escape except those
// for ; / ? : @ & = + $ , #, which stay escaped.
[[nodiscard]] std::string uri_decode(std::string_view text);

}  // namespace boomgrid
