#pragma once
// Log lines carry bits of what clients sent (a version text, an address).
// Those bytes could hold carriage returns or terminal escape codes that forge
// or garble log lines, so everything outside printable ASCII is written as
// \xHH, and a backslash as \\ so that the escaping can be read back.
#include <string>
#include <string_view>

namespace boomgrid::room {

[[nodiscard]] inline std::string printable_log_text(std::string_view text) {
  constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 0xf]);
    }
  }
  return out;
}

}  // namespace boomgrid::room
