/*
 * Writes a match digest as text and reads it back, refusing text that departs from the expected
 * form.
 */
#include "common/digest_point.h"

#include <charconv>

namespace boomgrid {

std::string digest_point_value(const DigestPoint& digest) {
  return std::to_string(digest.point) + ":" + digest.hex;
}

std::optional<DigestPoint> read_digest_point(std::string_view value) {
  const size_t colon = value.find(':');
  // The largest int64 has 19 digits, so a colon further along cannot follow a point that fits.
  if (colon == std::string_view::npos || colon == 0 || colon > 19) return std::nullopt;
  const std::string_view point_text = value.substr(0, colon);
  const std::string_view hex = value.substr(colon + 1);
  if (hex.size() != digest_hex_length) return std::nullopt;
  for (char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  DigestPoint digest;
  const auto [end, error] = std::from_chars(point_text.data(), point_text.data() + point_text.size(), digest.point);
  // A 19-digit number can still overflow, which from_chars reports as an error; the end check
  // refuses text such as "15x0", where reading stops early.
  if (error != std::errc{} || end != point_text.data() + point_text.size() || digest.point < 0) return std::nullopt;
  digest.hex = std::string(hex);
  return digest;
}

}  // namespace boomgrid
