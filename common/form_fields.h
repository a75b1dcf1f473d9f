#pragma once
// Form fields (application/x-www-form-urlencoded): the body of every web
// request and answer. Order is kept, because signatures cover the body as sent.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boomgrid {

class FormFields {
 public:
  FormFields() = default;
  FormFields(std::initializer_list<std::pair<std::string, std::string>> fields);

  // Replaces the value of an existing name, or appends the pair.
  void set(std::string_view name, std::string_view value);
  void set(std::string_view name, long long value);
  [[nodiscard]] bool has(std::string_view name) const;
  // The value, or std::nullopt when the name is absent.
  [[nodiscard]] std::optional<std::string> get(std::string_view name) const;
  // The value, or `fallback` when absent.
  [[nodiscard]] std::string value_or(std::string_view name, std::string_view fallback = "") const;
  // The value read as a number the way answers compare `ok`: "1" and "1.0" are 1;
  // absent or not a number gives `fallback`.
  [[nodiscard]] double number_or(std::string_view name, double fallback) const;

  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
  [[nodiscard]] size_t size() const { return pairs_.size(); }
  [[nodiscard]] bool operator==(const FormFields&) const = default;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

// name=value pairs joined by "&", names and values percent-encoded.
[[nodiscard]] std::string encode_form(const FormFields& fields);

// Parses a form body. Empty pieces (from "&&" or a trailing "&") are skipped;
// a non-empty piece without "=" makes the whole body unreadable (nullopt).
// "+" decodes to a blank.
[[nodiscard]] std::optional<FormFields> parse_form(std::string_view body);

}  // namespace boomgrid
