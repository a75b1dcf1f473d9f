#include "server/web/api/field_rules.h"

#include <charconv>

#include "common/utf8_decode.h"

namespace boomgrid::web {

std::optional<std::int64_t> integer_field(const FormFields& fields, std::string_view name, std::int64_t min,
                                          std::int64_t max) {
  auto text = fields.get(name);
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

bool is_clean_text(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    const std::optional<char32_t> code = decode_utf8(text, i);
    if (!code) return false;
    if (*code >= 0x80 && *code < 0xA0) return false;  // C1 control characters
  }
  return true;
}

size_t code_point_count(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

std::optional<std::string> username_problem(std::string_view name) {
  if (!is_clean_text(name)) return "The user name holds characters that are not allowed";
  const size_t length = code_point_count(name);
  if (length < min_username_length) return "The user name is too short";
  if (length > max_username_length) return "The user name is too long";
  if (name.front() == ' ' || name.back() == ' ') return "The user name cannot start or end with a blank";
  return std::nullopt;
}

std::optional<std::string> password_problem(std::string_view password) {
  if (password.empty()) return "The password is empty";
  if (password.size() > max_password_bytes) return "The password is too long";
  return std::nullopt;
}

std::optional<std::string> email_problem(std::string_view email) {
  if (email.size() > max_email_bytes || !is_clean_text(email)) return "The e-mail address is not valid";
  return std::nullopt;
}

}  // namespace boomgrid::web
