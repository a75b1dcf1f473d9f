#pragma once
// Small UTF-8 helpers for text entry. Malformed bytes decode as U+FFFD one
// byte at a time, so a broken text never stalls a loop over it.
#include <cstddef>
#include <string>
#include <string_view>

namespace boomgrid::utf8 {

inline constexpr char32_t replacement = 0xFFFD;

// Decodes the character starting at `pos` and moves `pos` past it.
[[nodiscard]] char32_t next(std::string_view text, size_t& pos);
void append(std::string& out, char32_t c);
[[nodiscard]] size_t length(std::string_view text);  // in characters
// The byte offset where the last character starts (0 for an empty text).
[[nodiscard]] size_t last_start(std::string_view text);

}  // namespace boomgrid::utf8
