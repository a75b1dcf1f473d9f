#pragma once
// Stand-ins for the SDL backend in tests of the display list alone: picture
// sizes from a table, and text that is half its size wide per character.
#include <map>
#include <string>

#include "client/platform/display/renderer.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"
#include "client/platform/display/utf8.h"

namespace boomgrid::testing {

class FakeCatalog : public ImageCatalog {
 public:
  std::map<std::string, ImageInfo> sizes;
  ImageInfo info(const std::string& image) override {
    const auto it = sizes.find(image);
    return it == sizes.end() ? ImageInfo{} : it->second;
  }
  bool add_encoded(const std::string& key, const std::string& bytes) override {
    if (bytes.empty()) return false;
    sizes[key] = {static_cast<int>(bytes.size()), static_cast<int>(bytes.size())};
    return true;
  }
};

class HalfEmMetrics : public TextMetrics {
 public:
  float width(const TextFormat& format, std::string_view text) override {
    return static_cast<float>(utf8::length(text)) * format.size / 2;
  }
  float line_height(const TextFormat& format) override { return format.size + 2; }
};

struct StageFixture {
  FakeCatalog catalog;
  HalfEmMetrics metrics;
  Stage stage{catalog, nullptr, &metrics};
};

template <class T = DisplayObject>
std::shared_ptr<T> make(std::string name, float x = 0, float y = 0) {
  auto o = std::make_shared<T>(std::move(name));
  o->x = x;
  o->y = y;
  return o;
}

}  // namespace boomgrid::testing
