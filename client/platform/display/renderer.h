#pragma once
// What display objects draw with. One implementation on SDL2's renderer
// serves the window and the headless off-screen surface alike; textures are
// cached at the scale they are drawn at, because SDL's software renderer is
// three times slower when it scales while drawing.
#include <functional>
#include <string>

#include "display_object.h"
#include "text_field.h"

namespace boomgrid {

struct ImageInfo {
  int w = 0, h = 0;
};

// The pictures of assets/images, loaded on first use; also holds pictures
// decoded from remote addresses under their address.
class ImageCatalog {
 public:
  virtual ~ImageCatalog() = default;
  [[nodiscard]] virtual ImageInfo info(const std::string& image) = 0;  // w = h = 0 when unknown
  virtual bool add_encoded(const std::string& key, const std::string& png_or_jpeg_bytes) = 0;
};

// Fetches a picture by address and hands it to the catalog under that address.
class RemoteImageLoader {
 public:
  virtual ~RemoteImageLoader() = default;
  virtual void fetch(const std::string& url, std::function<void(bool ok)> done) = 0;
};

// Draws in stage coordinates: DrawState maps an object's local coordinates
// onto the stage, and the renderer maps the stage onto its output.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void begin_frame(Color clear) = 0;
  virtual void end_frame() = 0;
  virtual void push_clip(Rect stage_rect) = 0;
  virtual void pop_clip() = 0;
  virtual void fill_shape(const class Shape& shape, const DrawState& state) = 0;
  virtual void draw_image(const std::string& image, Rect local, const DrawState& state, bool smoothing) = 0;
  virtual void draw_text(const TextField& field, const std::string& shown_text, const DrawState& state) = 0;
  [[nodiscard]] virtual float text_width(const TextFormat& format, const std::string& text) = 0;
  virtual void set_antialiasing(bool on) = 0;
};

}  // namespace boomgrid
