/*
 * Turns the untrusted text of a request into checked values. A body is first split into fields
 * under limits on count and size, and handlers then read whole numbers from it or test account
 * texts. The text checks build on each other: control characters and broken UTF-8 are ruled out
 * before code points are counted or looked up. Problems come back as values, either nullopt or a
 * text for the player.
 */
#include "server/web/api/field_rules.h"

#include <algorithm>
#include <charconv>

#include "common/utf8_decode.h"

namespace boomgrid::web {

std::optional<std::int64_t> integer_field(const FormFields& fields, std::string_view name, std::int64_t min,
                                          std::int64_t max) {
  auto text = fields.get(name);
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars takes no leading blank or plus sign and reports overflow in ec. It stops at the
  // first character that does not fit, so "12x" yields 12 with end before the x, and the second
  // test refuses it.
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

RequestFields read_request_fields(std::string_view body, size_t max_field_bytes) {
  // Fields are separated by '&', so 64 fields hold 63 of them, and the 64th already means too
  // many.
  if (static_cast<size_t>(std::count(body.begin(), body.end(), '&')) >= max_request_fields) return {{}, "Too many fields"};
  std::optional<FormFields> fields = parse_form(body);
  if (!fields) return {{}, "Unreadable request"};
  if (fields->size() > max_request_fields) return {{}, "Too many fields"};
  // Names have a fixed limit of 64 bytes, while the limit for values comes from the settings.
  for (const auto& [name, value] : fields->pairs())
    if (name.size() > 64 || value.size() > max_field_bytes) return {{}, "A field is too long"};
  return {std::move(fields), {}};
}

bool is_clean_text(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // decode_utf8 moves i past the character it read, which is what advances the loop.
    const std::optional<char32_t> code = decode_utf8(text, i);
    if (!code) return false;
    // These are two bytes long in UTF-8, such as C2 85 for U+0085, so the byte test above cannot
    // see them.
    if (*code >= 0x80 && *code < 0xA0) return false;  // C1 control characters
  }
  return true;
}

// Counts the bytes that are not continuation bytes (10xxxxxx): "é" is C3 A9 and counts as one. The
// result is right only for valid UTF-8, so check the text first.
size_t code_point_count(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

namespace {

// Both ends belong to the range.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// Code points that show as nothing, move or reorder the text around them, or
// look like a blank: in a name they let one player pose as another or garble
// the high-score list. By class:
constexpr CodeRange unseen_in_names[] = {
    {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x202F, 0x202F},  // blanks other than U+0020
    {0x205F, 0x205F}, {0x3000, 0x3000},
    {0x200B, 0x200D}, {0x2060, 0x2064}, {0xFEFF, 0xFEFF}, {0x180E, 0x180E},  // zero-width, joiners, invisible operators
    {0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069},  // direction marks, embeddings, overrides, isolates
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x17B4, 0x17B5},                    // soft hyphen, grapheme joiner, silent vowels
    {0x115F, 0x1160}, {0x3164, 0x3164}, {0xFFA0, 0xFFA0},                    // Hangul fillers
    {0xFE00, 0xFE0F}, {0xE0100, 0xE01EF}, {0xE0000, 0xE007F},                // variation selectors, tags
    {0x2028, 0x2029}, {0xFFF9, 0xFFFC},                                       // line and paragraph separators, annotations
    {0xE000, 0xF8FF}, {0xF0000, 0x10FFFF},                                    // private use
    {0xFDD0, 0xFDEF},                                                         // noncharacters (and xFFFE, xFFFF below)
};

bool unseen_in_name(char32_t code) {
  // Matches the last two code points of each plane: for 0x1FFFF the mask leaves 0xFFFE.
  if ((code & 0xFFFE) == 0xFFFE) return true;
  for (const CodeRange& range : unseen_in_names)
    if (code >= range.first && code <= range.last) return true;
  return false;
}

bool has_unseen_code_point(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> code = decode_utf8(text, i);
    if (!code || unseen_in_name(*code)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> username_problem(std::string_view name) {
  // This must come first, as the count below relies on valid UTF-8.
  if (!is_clean_text(name) || has_unseen_code_point(name)) return "The user name holds characters that are not allowed";
  const size_t length = code_point_count(name);
  if (length < min_username_length) return "The user name is too short";
  if (length > max_username_length) return "The user name is too long";
  // The name has at least three characters by now, so front() and back() have something to read.
  if (name.front() == ' ' || name.back() == ' ') return "The user name cannot start or end with a blank";
  return std::nullopt;
}

// The limit is in bytes, not characters, and the content is not restricted.
std::optional<std::string> password_problem(std::string_view password) {
  if (password.empty()) return "The password is empty";
  if (password.size() > max_password_bytes) return "The password is too long";
  return std::nullopt;
}

// An empty address passes, as just size and characters are checked.
std::optional<std::string> email_problem(std::string_view email) {
  if (email.size() > max_email_bytes || !is_clean_text(email)) return "The e-mail address is not valid";
  return std::nullopt;
}

}  // namespace boomgrid::web
