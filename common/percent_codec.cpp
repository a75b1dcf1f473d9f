/*
 * Escapes and unescapes percent text. The public functions all run through the two `_keeping`
 * ones, which take the set of characters to leave alone. At each "%" the decoder asks for a code
 * and a length; length 0 marks a malformed escape, whose "%" is copied and whose remaining
 * characters are then read as ordinary text.
 */
#include "percent_codec.h"

#include <cctype>

namespace boomgrid {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// isalnum follows the locale and may accept bytes from 0x80 up; the second test keeps the answer
// to ASCII.
bool is_alnum(unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; }

void append_escape(std::string& out, unsigned char c) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(digits[c >> 4]);
  out.push_back(digits[c & 0x0f]);
}

// Callers pass at most 16 bits, so three bytes suffice: 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Reads the escape at text[i] ('%'). Returns the code and its length, or
// length 0 when there is no valid escape there.
std::pair<unsigned, size_t> read_escape(std::string_view text, size_t i) {
  if (i + 2 < text.size()) {
    int hi = hex_value(text[i + 1]);
    int lo = hex_value(text[i + 2]);
    if (hi >= 0 && lo >= 0) return {static_cast<unsigned>(hi * 16 + lo), 3};
  }
  if (i + 5 < text.size() && (text[i + 1] == 'u' || text[i + 1] == 'U')) {
    unsigned code = 0;
    for (size_t k = 2; k < 6; ++k) {
      int v = hex_value(text[i + k]);
      if (v < 0) return {0, 0};
      code = code * 16 + static_cast<unsigned>(v);
    }
    return {code | 0x10000u, 6};  // marked: a 16-bit code point, not a byte
  }
  return {0, 0};
}

}  // namespace

std::string percent_encode_keeping(std::string_view text, std::string_view keep) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (is_alnum(c) || keep.find(static_cast<char>(c)) != std::string_view::npos)
      out.push_back(static_cast<char>(c));
    else
      append_escape(out, c);
  }
  return out;
}

std::string percent_encode(std::string_view text) { return percent_encode_keeping(text, "-_.~"); }

std::string percent_decode_keeping(std::string_view text, std::string_view keep_escaped) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    auto [code, length] = read_escape(text, i);
    if (length == 0) {
      out.push_back('%');
      continue;
    }
    // The mark tells %u00E9, written as the two bytes C3 A9, from %E9, written as the single byte
    // E9.
    bool wide = (code & 0x10000u) != 0;
    code &= 0xFFFFu;
    // A kept escape is copied as it was written, so the case of its hex digits survives.
    if (code < 0x80 && keep_escaped.find(static_cast<char>(code)) != std::string_view::npos) {
      out.append(text.substr(i, length));
    } else if (wide) {
      append_utf8(out, code);
    } else {
      out.push_back(static_cast<char>(code));
    }
    // One less than the length, because the loop's own ++i takes the last step.
    i += length - 1;
  }
  return out;
}

std::string percent_decode(std::string_view text, bool plus_is_blank) {
  if (!plus_is_blank) return percent_decode_keeping(text, "");
  // Replaced before decoding, so an escaped plus, %2B, still comes out as "+".
  std::string blanks(text);
  for (char& c : blanks)
    if (c == '+') c = ' ';
  return percent_decode_keeping(blanks, "");
}

}  // namespace boomgrid
