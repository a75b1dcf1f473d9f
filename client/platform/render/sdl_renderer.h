#pragma once
// The one drawing path of both backends: display objects onto an
// SDL_Renderer (the window's, or the software renderer of an off-screen
// surface). The stage's 735x450 is mapped onto the output by a view scale
// and offset (letterboxing). Every picture is drawn from a texture made at
// the size it is shown, so the software renderer only ever blends unscaled
// copies unless an object is rotated.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/platform/display/renderer.h"
#include "client/platform/render/font_library.h"
#include "client/platform/render/image_store.h"
#include "client/platform/render/sdl_handles.h"

namespace boomgrid {

class SdlRenderer : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* target, ImageStore& images, FontLibrary& fonts);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Output pixels per stage pixel, and where the stage's top-left lands.
  void set_view(float scale, float offset_x, float offset_y);
  // Scales the stage to fit an output of w by h, centred with bars.
  void fit_view(int output_w, int output_h);
  [[nodiscard]] float view_scale() const { return scale_; }
  [[nodiscard]] SDL_Rect stage_rect() const;
  // Output pixel -> stage point.
  [[nodiscard]] Point to_stage(float output_x, float output_y) const;

  void begin_frame(Color clear) override;
  void end_frame() override;
  void push_clip(Rect stage_rect) override;
  void pop_clip() override;
  void fill_shape(const Shape& shape, const DrawState& state) override;
  void draw_image(const std::string& image, Rect local, const DrawState& state, bool smoothing) override;
  void draw_text(const TextField& field, const std::string& shown_text, const DrawState& state) override;
  [[nodiscard]] float text_width(const TextFormat& format, const std::string& text) override;
  void set_antialiasing(bool on) override { antialias_ = on; }

  struct CacheStats {
    size_t textures = 0;
    size_t bytes = 0;
    uint64_t made = 0;  // textures made since start
  };
  [[nodiscard]] CacheStats cache_stats() const;
  // Textures unused for a while are dropped; over this budget, all that were not used in the last frame.
  void set_cache_budget(size_t bytes) { budget_bytes_ = bytes; }

 private:
  struct Device {
    float a, b, c, d, tx, ty;
  };
  struct Cached {
    sdl::TexturePtr texture;
    int w = 0, h = 0;
    uint64_t last_used = 0;
  };
  struct Scaled {
    int w, h;
    bool smooth;
    Cached cached;
  };
  struct ImageTextures {
    uint64_t generation = 0;
    Cached base;
    std::vector<Scaled> scaled;
  };
  using CacheMap = std::unordered_map<std::string, Cached, StringHash, std::equal_to<>>;

  [[nodiscard]] Device to_device(const DrawState& state) const;
  void place(SDL_Texture* texture, int tw, int th, Rect local, const Device& device, float alpha);
  [[nodiscard]] bool fill_plain_rect(const Shape& shape, const Device& device, float alpha);
  [[nodiscard]] Cached* image_texture(const std::string& image, int w, int h, bool smooth);
  [[nodiscard]] Cached* text_texture(TTF_Font* font, const std::string& key, const std::string& text, Color color);
  [[nodiscard]] bool make_texture(SDL_Surface* surface, Cached& out);
  void apply_clip();
  void evict();

  SDL_Renderer* target_;
  ImageStore& images_;
  FontLibrary& fonts_;
  float scale_ = 1, offset_x_ = 0, offset_y_ = 0;
  bool antialias_ = true;
  SDL_Rect base_clip_{0, 0, 735, 450};
  std::vector<SDL_Rect> clips_;
  uint64_t frame_ = 0;
  uint64_t made_ = 0;
  size_t budget_bytes_ = 64u << 20;
  std::unordered_map<std::string, ImageTextures, StringHash, std::equal_to<>> image_cache_;
  CacheMap shape_cache_;
  CacheMap text_cache_;
};

}  // namespace boomgrid
