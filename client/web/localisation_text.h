#pragma once
// Language texts travel percent-encoded twice: once by the form encoding of
// the service's answer, once more for the text itself. The look-up undoes
// the second one: %XX and %uXXXX escapes become their characters, and a "+"
// stays a "+".
#include <string>
#include <string_view>

namespace boomgrid {

[[nodiscard]] std::string decode_language_text(std::string_view stored);

}  // namespace boomgrid
