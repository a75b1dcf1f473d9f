/*
 * Keeps form fields as an ordered list of pairs and converts them to and from a form body. Lookups
 * walk the list from the front, and parse_form builds its result through set, so a repeated name
 * keeps its first place and takes its last value.
 */
#include "form_fields.h"

#include "percent_codec.h"

#include <charconv>
#include <cstdlib>

namespace boomgrid {

FormFields::FormFields(std::initializer_list<std::pair<std::string, std::string>> fields)
    : pairs_(fields) {}

void FormFields::set(std::string_view name, std::string_view value) {
  for (auto& [n, v] : pairs_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  pairs_.emplace_back(std::string(name), std::string(value));
}

void FormFields::set(std::string_view name, long long value) { set(name, std::to_string(value)); }

bool FormFields::has(std::string_view name) const { return get(name).has_value(); }

std::optional<std::string> FormFields::get(std::string_view name) const {
  for (const auto& [n, v] : pairs_)
    if (n == name) return v;
  return std::nullopt;
}

std::string FormFields::value_or(std::string_view name, std::string_view fallback) const {
  auto v = get(name);
  return v ? *v : std::string(fallback);
}

double FormFields::number_or(std::string_view name, double fallback) const {
  auto v = get(name);
  // strtod would read an empty value as 0 with nothing left over, so it is caught first. Text
  // after the number, as in "12abc", also gives the fallback.
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  return (end && *end == '\0') ? d : fallback;
}

std::string encode_form(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields.pairs()) {
    if (!out.empty()) out.push_back('&');
    out += percent_encode(name);
    out.push_back('=');
    out += percent_encode(value);
  }
  return out;
}

std::optional<FormFields> parse_form(std::string_view body) {
  FormFields fields;
  size_t start = 0;
  // The start may equal the size, as after the "&" in "a=1&"; that last piece is empty, and the
  // next start lies past the end and stops the loop.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view piece = body.substr(start, end - start);
    if (!piece.empty()) {
      size_t eq = piece.find('=');
      if (eq == std::string_view::npos) return std::nullopt;
      // Split at the first "=" and decoded only afterwards, so "a=b=c" gives a the value "b=c".
      fields.set(percent_decode(piece.substr(0, eq), true), percent_decode(piece.substr(eq + 1), true));
    }
    start = end + 1;
  }
  return fields;
}

}  // namespace boomgrid
