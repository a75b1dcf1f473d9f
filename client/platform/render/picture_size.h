#pragma once
// Reads a PNG's or JPEG's size from its header without decoding it, so an
// oversized picture from the network is refused before any memory is spent.
#include <optional>
#include <string_view>
#include <utility>

namespace boomgrid {

[[nodiscard]] std::optional<std::pair<int, int>> encoded_picture_size(std::string_view bytes);

}  // namespace boomgrid
