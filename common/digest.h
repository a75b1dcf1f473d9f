#pragma once
// SHA-1 and MD5 digests in lowercase hexadecimal, the form every signature on
// the wire uses. The text is taken byte for byte.
#include <string>
#include <string_view>

namespace boomgrid {

[[nodiscard]] std::string sha1_hex(std::string_view text);
[[nodiscard]] std::string md5_hex(std::string_view text);

}  // namespace boomgrid
