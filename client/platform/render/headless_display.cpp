/*
 * Draws a stage into a surface in memory and reads the result back. SDL's software renderer writes
 * to the surface, and SdlRenderer draws through it with the shared images and fonts. save_png()
 * and pixel() both go through surface(), which flushes queued drawing first.
 */
#include "client/platform/render/headless_display.h"

#include <SDL_image.h>

#include <cmath>
#include <stdexcept>

#include "client/platform/display/stage.h"

namespace boomgrid {

HeadlessDisplay::HeadlessDisplay(HeadlessOptions options)
    : images_(options.images_dir, options.trace), fonts_(options.fonts, options.trace) {
  // Zero or a negative scale counts as 1.
  const float scale = options.scale > 0 ? options.scale : 1;
  surface_ = sdl::make_argb(static_cast<int>(std::lround(stage_width * scale)), static_cast<int>(std::lround(stage_height * scale)));
  if (!surface_) throw std::runtime_error(std::string("off-screen surface: ") + SDL_GetError());
  software_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!software_) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
  renderer_ = std::make_unique<SdlRenderer>(software_.get(), images_, fonts_);
  // Fitted to the surface's real size, which was rounded to whole pixels.
  renderer_->fit_view(surface_->w, surface_->h);
}

HeadlessDisplay::~HeadlessDisplay() {
  renderer_.reset();  // its textures belong to the software renderer
  // The surface it draws on is a member and goes after this body.
  software_.reset();
}

void HeadlessDisplay::render(Stage& stage) {
  stage.draw(*renderer_);
  SDL_RenderFlush(software_.get());
}

SDL_Surface* HeadlessDisplay::surface() {
  SDL_RenderFlush(software_.get());
  return surface_.get();
}

bool HeadlessDisplay::save_png(const std::string& path) { return IMG_SavePNG(surface(), path.c_str()) == 0; }

uint32_t HeadlessDisplay::pixel(int x, int y) {
  SDL_Surface* s = surface();
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  // The pitch is a row's length in bytes and may exceed four times the width, so the row is found
  // in bytes before the cast to 32-bit pixels.
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

}  // namespace boomgrid
