#pragma once
// The pictures of assets/images, decoded on first use and kept as 32-bit
// surfaces, plus pictures fetched from addresses under their address. The
// SDL renderer makes its textures from these.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/platform/display/renderer.h"
#include "client/platform/render/sdl_handles.h"
#include "client/platform/trace.h"

namespace boomgrid {

// Where the committed art lies when nothing else is said.
[[nodiscard]] std::string default_images_dir();

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class ImageStore : public ImageCatalog {
 public:
  // Decoded pictures larger than this on a side are refused: a fetched file
  // must not be able to take the client's memory.
  static constexpr int max_side = 2048;

  explicit ImageStore(std::string images_dir, Trace trace = {});

  [[nodiscard]] ImageInfo info(const std::string& image) override;
  bool add_encoded(const std::string& key, const std::string& png_or_jpeg_bytes) override;

  // The decoded picture, or null when it cannot be had (traced once).
  [[nodiscard]] SDL_Surface* surface(const std::string& image);
  // Changes whenever a picture under that key is replaced, so textures made from it are remade.
  [[nodiscard]] uint64_t generation(const std::string& image) const;
  [[nodiscard]] const std::string& images_dir() const { return images_dir_; }

 private:
  struct Entry {
    sdl::SurfacePtr surface;  // null: known to be missing
    uint64_t generation = 0;
  };
  Entry& load(const std::string& image);
  bool keep(const std::string& key, sdl::SurfacePtr decoded);

  std::string images_dir_;
  Trace trace_;
  std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
  uint64_t next_generation_ = 1;
};

}  // namespace boomgrid
