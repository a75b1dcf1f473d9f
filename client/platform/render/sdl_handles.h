#pragma once
// Owning handles for SDL objects, so every surface, texture and font is
// released on every path.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace boomgrid::sdl {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct TextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct RendererFree {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct WindowFree {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct FontFree {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererFree>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowFree>;
using FontPtr = std::unique_ptr<TTF_Font, FontFree>;

// A new 32-bit surface with straight (not premultiplied) alpha, the one
// pixel format every picture is kept in.
[[nodiscard]] inline SurfacePtr make_argb(int w, int h) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

[[nodiscard]] inline SurfacePtr to_argb(SDL_Surface* s) {
  return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
}

// SDL_ttf counts its users; each holder of a session keeps it started.
class TtfSession {
 public:
  TtfSession() : ok_(TTF_Init() == 0) {}
  ~TtfSession() {
    if (ok_) TTF_Quit();
  }
  TtfSession(const TtfSession&) = delete;
  TtfSession& operator=(const TtfSession&) = delete;
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace boomgrid::sdl
