#pragma once
// Pictures for tests, made on the spot so no binary fixtures are needed.
#include <cstdint>
#include <string>

namespace boomgrid::testing {

// A fresh folder holding:
//   solid/green.png  20x10, opaque 0x00c000
//   sprites/ball.png 40x40, a red disc (0xff2020) on transparency
//   sprites/half.png 10x10, blue 0x0000ff at half opacity
[[nodiscard]] std::string make_picture_folder();
// The PNG file bytes of a w by h picture filled with one ARGB colour.
[[nodiscard]] std::string png_bytes(int w, int h, uint32_t argb);

// Channels of an 0xAARRGGBB pixel.
inline int red(uint32_t p) { return static_cast<int>((p >> 16) & 0xff); }
inline int green(uint32_t p) { return static_cast<int>((p >> 8) & 0xff); }
inline int blue(uint32_t p) { return static_cast<int>(p & 0xff); }

}  // namespace boomgrid::testing
