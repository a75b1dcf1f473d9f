/*
 * Converts between UTF-8 bytes and code points, one character at a time. Counting and finding the
 * last character both step through next(), so they agree with it that a malformed byte is a
 * character of its own.
 */
#include "utf8.h"

#include "common/utf8_decode.h"

namespace boomgrid::utf8 {

char32_t next(std::string_view text, size_t& pos) {
  if (std::optional<char32_t> c = decode_utf8(text, pos)) return *c;
  ++pos;
  return replacement;
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) (void)next(text, pos);
  return count;
}

size_t last_start(std::string_view text) {
  size_t pos = 0;
  size_t start = 0;
  while (pos < text.size()) {
    // Remembered before each step, so the loop ends holding the start of the final character.
    start = pos;
    (void)next(text, pos);
  }
  return start;
}

}  // namespace boomgrid::utf8
