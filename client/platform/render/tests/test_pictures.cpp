/*
 * Paints small ARGB surfaces and writes them as PNG files into fresh temporary folders, for tests
 * that need a picture folder or encoded bytes.
 */
#include "test_pictures.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/platform/render/sdl_handles.h"

namespace boomgrid::testing {

namespace {

sdl::SurfacePtr filled(int w, int h, uint32_t argb) {
  sdl::SurfacePtr s = sdl::make_argb(w, h);
  // The fill stores the value as it is, without blending, so 0x800000ff keeps its half alpha.
  SDL_FillRect(s.get(), nullptr, argb);
  return s;
}

void save(SDL_Surface* s, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  // ASSERT_EQ returns from the function without a value, so save has to return void.
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
}

std::filesystem::path fresh_folder(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's in place, so pattern must be a writable
  // string.
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
  return pattern;
}

}  // namespace

std::string make_picture_folder() {
  const auto dir = fresh_folder("boomgrid_pictures_");
  save(filled(20, 10, 0xff00c000).get(), dir / "solid" / "green.png");
  sdl::SurfacePtr ball = filled(40, 40, 0x00000000);
  auto* px = static_cast<uint32_t*>(ball->pixels);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Measured from pixel centres: x = 0 gives -19.5 and x = 39 gives 19.5, so the disc is
      // symmetric.
      const float dx = static_cast<float>(x) + 0.5f - 20, dy = static_cast<float>(y) + 0.5f - 20;
      // Radius 18: at x = 20, y = 2 gives 0.25 + 306.25, within 324, while y = 1 gives 342.5 and
      // stays transparent. The pitch is in bytes, hence the division by 4.
      if (dx * dx + dy * dy <= 18 * 18) px[y * (ball->pitch / 4) + x] = 0xffff2020;
    }
  }
  save(ball.get(), dir / "sprites" / "ball.png");
  save(filled(10, 10, 0x800000ff).get(), dir / "sprites" / "half.png");
  return dir.string();
}

std::string png_bytes(int w, int h, uint32_t argb) {
  const auto path = fresh_folder("boomgrid_png_") / "p.png";
  save(filled(w, h, argb).get(), path);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The bytes are already in memory, so the folder can go.
  std::filesystem::remove_all(path.parent_path());
  return bytes.str();
}

}  // namespace boomgrid::testing
