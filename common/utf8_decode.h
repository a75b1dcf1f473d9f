#pragma once
// Strict UTF-8 reading, shared by the client's text entry and the web
// service's field checks: overlong forms, surrogates, code points past
// U+10FFFF and cut sequences are all malformed.
#include <cstddef>
#include <optional>
#include <string_view>

namespace boomgrid {

// The code point starting at `pos` (which must be inside `text`), moving
// `pos` past it; nullopt with `pos` untouched when the bytes there are malformed.
[[nodiscard]] std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);

}  // namespace boomgrid
