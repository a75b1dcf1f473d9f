#pragma once
// Reading a request's target ("/path?query") into the path and query fields,
// and the header limits, as the HTTP front applies them: one place for the
// front and for the fuzz target that reads requests the same way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/web/http/http_message.h"

namespace boomgrid::web {

inline constexpr std::uint32_t request_header_limit = 8 * 1024;
// Every address the game asks for is short; a long one is not worth parsing.
inline constexpr std::size_t max_target_length = 1024;

// Fills request.path and request.query (no fields when the query is
// unreadable); false when the target is too long to read at all.
[[nodiscard]] bool read_target(std::string_view target, HttpRequest& request);

}  // namespace boomgrid::web
