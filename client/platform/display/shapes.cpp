/*
 * Measures, hit-tests and draws the two kinds of picture. A shape takes its size from its own
 * fields, while a bitmap asks an image catalog each time, so its size is zero until a catalog
 * knows the image.
 */
#include "shapes.h"

#include "renderer.h"
#include "stage.h"

namespace boomgrid {

Rect Shape::local_bounds() const {
  // Half the outline lies outside each edge: a 100 wide shape with a 4 wide line spans -2 to 102.
  // hit_self() leaves the outline out.
  const float half = line_width / 2;
  return {-half, -half, w + line_width, h + line_width};
}

bool Shape::hit_self(Point local) const {
  if (kind != Kind::ellipse) return Rect{0, 0, w, h}.contains(local);
  // Guards the divisions by half the width and height below.
  if (w <= 0 || h <= 0) return false;
  const float nx = (local.x - w / 2) / (w / 2);
  const float ny = (local.y - h / 2) / (h / 2);
  return nx * nx + ny * ny <= 1;
}

void Shape::draw_self(Renderer& renderer, const DrawState& state) const {
  if (w <= 0 || h <= 0) return;
  renderer.fill_shape(*this, state);
}

namespace {

ImageInfo bitmap_info(const Bitmap& bitmap) {
  if (Stage* stage = bitmap.stage()) return stage->images().info(bitmap.image);
  if (bitmap.catalog) return bitmap.catalog->info(bitmap.image);
  return {};
}

}  // namespace

Rect Bitmap::local_bounds() const {
  const ImageInfo info = bitmap_info(*this);
  return {origin_x, origin_y, static_cast<float>(info.w), static_cast<float>(info.h)};
}

bool Bitmap::hit_self(Point local) const { return local_bounds().contains(local); }

void Bitmap::draw_self(Renderer& renderer, const DrawState& state) const {
  if (image.empty()) return;
  const ImageInfo info = bitmap_info(*this);
  if (info.w <= 0 || info.h <= 0) return;
  renderer.draw_image(image, {origin_x, origin_y, static_cast<float>(info.w), static_cast<float>(info.h)}, state,
                      smoothing);
}

}  // namespace boomgrid
