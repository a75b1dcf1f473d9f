#pragma once
// Values as the wire writes them, for the automation's `get` and `expect`:
// numbers as the shortest decimal that reads back the same, booleans as
// true/false, texts as they are.
#include <cstdint>
#include <string>
#include <string_view>

namespace boomgrid {

[[nodiscard]] std::string printable(double value);
[[nodiscard]] std::string printable(int64_t value);
[[nodiscard]] inline std::string printable(int value) { return printable(static_cast<int64_t>(value)); }
[[nodiscard]] inline std::string printable(bool value) { return value ? "true" : "false"; }
[[nodiscard]] inline std::string printable(std::string_view text) { return std::string(text); }
[[nodiscard]] inline std::string printable(const std::string& text) { return text; }
[[nodiscard]] inline std::string printable(const char* text) { return text; }

}  // namespace boomgrid
