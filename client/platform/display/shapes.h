#pragma once
// Pictures an object draws itself: filled shapes and images from the asset
// library. Text, buttons and controls live in their own headers. Neither kind
// is interactive: a touch on one goes to its parent.
#include <string>

#include "display_object.h"

namespace boomgrid {

// A rectangle (optionally rounded) or an ellipse, filled and/or outlined,
// from (0,0) to (w,h) in local coordinates.
class Shape : public DisplayObject {
 public:
  enum class Kind { rect, rounded_rect, ellipse };
  explicit Shape(std::string name = {}) : DisplayObject(std::move(name)) {}

  Kind kind = Kind::rect;
  float w = 0, h = 0;
  float corner_radius = 8;
  Color fill = 0xffffff;
  float fill_alpha = 1;     // 0: no fill
  Color fill_bottom = 0;    // with gradient: top-to-bottom blend from fill to fill_bottom
  bool gradient = false;
  Color line = 0x000000;
  float line_width = 0;     // 0: no outline

  [[nodiscard]] Rect local_bounds() const override;
  [[nodiscard]] bool hit_self(Point local) const override;
  [[nodiscard]] bool interactive() const override { return false; }
  void draw_self(Renderer& renderer, const DrawState& state) const override;
};

class ImageCatalog;

// An image of the asset library, by its path under assets/images without
// ".png" ("characters/kind1_down_1"), drawn with its top-left at (0,0)
// shifted by (origin_x, origin_y). Its hit area is its rectangle.
class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(std::string name = {}, std::string image = {})
      : DisplayObject(std::move(name)), image(std::move(image)) {}

  std::string image;
  float origin_x = 0, origin_y = 0;
  bool smoothing = true;
  // Where the picture's size is looked up while the bitmap is off stage (the
  // symbol library sets it); on a stage the stage's catalog answers.
  ImageCatalog* catalog = nullptr;

  [[nodiscard]] Rect local_bounds() const override;
  [[nodiscard]] bool hit_self(Point local) const override;
  [[nodiscard]] bool interactive() const override { return false; }
  void draw_self(Renderer& renderer, const DrawState& state) const override;
};

}  // namespace boomgrid
