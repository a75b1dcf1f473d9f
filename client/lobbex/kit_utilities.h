#pragma once
// Small operations the kit offers the game: a distance, a replace-all, the
// stable depth sort that orders the arena's drawing, and the reader of the
// nested list text in which the map travels.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/nested_list.h"

namespace boomgrid {

[[nodiscard]] inline double lobbex_distance_between_two_points(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

// Every occurrence of `find` replaced, scanning left to right; an empty
// `find` leaves the text as it is.
[[nodiscard]] std::string lobbex_replace_all(std::string_view text, std::string_view find, std::string_view replacement);

// Ascending by key and stable: the first item is the pivot, the others keep
// their order in the part before it (smaller keys) and after it (the rest).
// A key that is NaN compares as not smaller, so such items stay after the pivot.
template <class T, class Key>
[[nodiscard]] std::vector<T> lobbex_qsort_depth_calculation(std::vector<T> items, const Key& key) {
  if (items.size() <= 1) return items;
  const double pivot_key = key(items.front());
  std::vector<T> front;
  std::vector<T> back;
  for (size_t i = 1; i < items.size(); ++i) {
    if (key(items[i]) < pivot_key) {
      front.push_back(std::move(items[i]));
    } else {
      back.push_back(std::move(items[i]));
    }
  }
  std::vector<T> sorted = lobbex_qsort_depth_calculation(std::move(front), key);
  sorted.push_back(std::move(items.front()));
  for (T& item : lobbex_qsort_depth_calculation(std::move(back), key)) sorted.push_back(std::move(item));
  return sorted;
}

// Reads the nested list text ("[" elements joined by "~" "]"); a text that is
// not bracketed reads as a list of itself. The bracket and separator
// arguments of the kit's interface are fixed here, so none are taken.
[[nodiscard]] inline std::vector<NestedList> lobbex_string_to_array_unescaped(std::string_view text) {
  return read_nested_list(text);
}

// The chat text on the wire: percent-encoded UTF-8 bytes, with letters,
// digits and - _ . ! ~ * ' ( ) ; / ? : @ + $ , # left as they are.
[[nodiscard]] std::string encode_chat_text(std::string_view text);
// Decodes every escape except those standing for ; / ? : @ + $ , #.
[[nodiscard]] std::string decode_chat_text(std::string_view text);

}  // namespace boomgrid
