#pragma once
// Fonts for text fields: every face the layouts name ("Arial") is drawn with
// Liberation Sans, which has Arial's metrics. Fonts are opened per pixel
// size, so text is rasterised at the size it is shown and stays crisp.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "client/platform/display/text_field.h"
#include "client/platform/render/sdl_handles.h"
#include "client/platform/trace.h"

namespace boomgrid {

struct FontFiles {
  std::string regular = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  std::string bold = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
};

class FontLibrary : public TextMetrics {
 public:
  explicit FontLibrary(FontFiles files = {}, Trace trace = {});

  // In stage pixels at the format's own size.
  [[nodiscard]] float width(const TextFormat& format, std::string_view text) override;
  [[nodiscard]] float line_height(const TextFormat& format) override;

  // The pixel size of `format` drawn at `scale` output pixels per stage pixel.
  [[nodiscard]] static int pixel_size(const TextFormat& format, float scale);
  // Null when the face cannot be opened (traced once); text is then left out.
  [[nodiscard]] TTF_Font* font(bool bold, int pixels);
  [[nodiscard]] bool available() const;

 private:
  sdl::TtfSession session_;
  FontFiles files_;
  Trace trace_;
  std::map<std::pair<bool, int>, sdl::FontPtr> fonts_;  // null entries: failed to open
  std::unordered_map<std::string, float> widths_;       // measured texts, emptied when large
};

}  // namespace boomgrid
