#pragma once
// Percent codecs. Form fields use the strict encoder (everything but letters,
// digits and "-_.~" escaped); chat texts and the language service use the
// URI-component style encoder that leaves more punctuation alone.
#include <string>
#include <string_view>

namespace boomgrid {

// Escapes every byte except A-Z a-z 0-9 - _ . ~ as %XX (uppercase hex).
[[nodiscard]] std::string percent_encode(std::string_view text);

// Escapes every byte except letters, digits and the characters in `keep`.
[[nodiscard]] std::string percent_encode_keeping(std::string_view text, std::string_view keep);

// Decodes %XX escapes (and "+" as a blank when `plus_is_blank`). Malformed
// escapes are kept as they stand, so a decode never fails.
[[nodiscard]] std::string percent_decode(std::string_view text, bool plus_is_blank = false);

// Decodes %XX and %uXXXX escapes (the latter to UTF-8), leaving every escape
// whose character is in `keep_escaped` as it stands.
[[nodiscard]] std::string percent_decode_keeping(std::string_view text, std::string_view keep_escaped);

}  // namespace boomgrid
