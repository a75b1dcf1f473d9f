#pragma once
// The headless backend: no window; each frame is drawn on demand into an
// off-screen surface by SDL's software renderer, through the same drawing
// code as the window, so any run can save PNG screenshots.
#include <cstdint>
#include <memory>
#include <string>

#include "client/platform/render/font_library.h"
#include "client/platform/render/image_store.h"
#include "client/platform/render/sdl_handles.h"
#include "client/platform/render/sdl_renderer.h"

namespace boomgrid {

class Stage;

struct HeadlessOptions {
  std::string images_dir = default_images_dir();
  FontFiles fonts{};
  float scale = 1;  // output pixels per stage pixel
  Trace trace{};
};

class HeadlessDisplay {
 public:
  // Throws std::runtime_error only when SDL cannot make the surface at all.
  explicit HeadlessDisplay(HeadlessOptions options = {});
  ~HeadlessDisplay();
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  [[nodiscard]] ImageStore& images() { return images_; }
  [[nodiscard]] FontLibrary& fonts() { return fonts_; }
  [[nodiscard]] SdlRenderer& renderer() { return *renderer_; }

  // Draws one whole frame of the stage.
  void render(Stage& stage);
  // The last frame, as PNG.
  [[nodiscard]] bool save_png(const std::string& path);
  // 0xAARRGGBB of the last frame at an output pixel; 0 outside.
  [[nodiscard]] uint32_t pixel(int x, int y);
  [[nodiscard]] SDL_Surface* surface();

 private:
  ImageStore images_;
  FontLibrary fonts_;
  sdl::SurfacePtr surface_;
  sdl::RendererPtr software_;
  std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace boomgrid
