/*
 * Chooses a parser by the leading signature bytes and returns width and height from big-endian
 * header fields, or nullopt when the signature is unknown or the header is cut short or malformed.
 */
#include "client/platform/render/picture_size.h"

#include <cstdint>

namespace boomgrid {

namespace {

// Reads without a bounds check, so callers test b.size() first. Bytes 02 DF give 2 * 256 + 223 =
// 735.
uint32_t big_endian(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::optional<std::pair<int, int>> png_size(std::string_view b) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return std::pair{static_cast<int>(big_endian(b, 16, 4) & 0x7fffffff), static_cast<int>(big_endian(b, 20, 4) & 0x7fffffff)};
}

bool is_frame_header(unsigned char marker) {
  // C4, C8 and CC lie in the same range but do not start a frame.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<std::pair<int, int>> jpeg_size(std::string_view b) {
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const uint32_t length = big_endian(b, at + 2, 2);
    if (is_frame_header(marker)) {
      if (at + 9 > b.size()) return std::nullopt;
      // Marker, length and one precision byte fill five bytes; height comes before width.
      return std::pair{static_cast<int>(big_endian(b, at + 7, 2)), static_cast<int>(big_endian(b, at + 5, 2))};
    }
    // The length counts its own two bytes but not the marker's, so 16 moves on by 18.
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::pair<int, int>> encoded_picture_size(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return png_size(bytes);
  if (bytes.starts_with("\xFF\xD8")) return jpeg_size(bytes);
  return std::nullopt;
}

}  // namespace boomgrid
