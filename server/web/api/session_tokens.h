#pragma once
// Session keys: 128 random bits as 32 hexadecimal characters. Only their
// SHA-256 is stored, so the database never holds a key that opens a session.
#include <string>
#include <string_view>

namespace boomgrid::web {

[[nodiscard]] std::string new_session_key();
[[nodiscard]] std::string session_key_digest(std::string_view key);

}  // namespace boomgrid::web
