#pragma once
// Reading request fields strictly: whole numbers in range, texts that are
// valid UTF-8 without control characters, and the account field rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/form_fields.h"

namespace boomgrid::web {

// The field as a whole number in [min, max]; nullopt when absent, not a
// plain decimal integer, or out of range.
[[nodiscard]] std::optional<std::int64_t> integer_field(const FormFields& fields, std::string_view name,
                                                        std::int64_t min, std::int64_t max);

// The fields of an API request body, or why it is refused: more than
// max_request_fields fields (counted before parsing: thousands of tiny fields
// would cost more to read than to send), unreadable, or a name or value too long.
inline constexpr size_t max_request_fields = 64;
struct RequestFields {
  std::optional<FormFields> fields;
  std::string_view refusal;  // when there are no fields
};
[[nodiscard]] RequestFields read_request_fields(std::string_view body, size_t max_field_bytes);

[[nodiscard]] bool is_clean_text(std::string_view text);
[[nodiscard]] size_t code_point_count(std::string_view utf8);

inline constexpr size_t min_username_length = 3;   // characters
inline constexpr size_t max_username_length = 32;  // characters
inline constexpr size_t max_password_bytes = 128;
inline constexpr size_t max_email_bytes = 254;

// Names keep any visible characters: what was typed is what is stored and
// shown. Control characters and the code points that show as nothing or
// reorder the text (field_rules.cpp lists the classes) are refused. An error
// text for the player, or nullopt when fine.
[[nodiscard]] std::optional<std::string> username_problem(std::string_view name);
[[nodiscard]] std::optional<std::string> password_problem(std::string_view password);
[[nodiscard]] std::optional<std::string> email_problem(std::string_view email);

}  // namespace boomgrid::web
