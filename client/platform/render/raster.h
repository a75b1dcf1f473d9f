#pragma once
// Software pictures the SDL renderer caches as textures: shapes drawn with
// coverage anti-aliasing at the size they are shown, and pictures resampled
// to the size they are shown (SDL's software renderer blends unscaled
// copies about three times faster than it scales while blending).
#include "client/platform/display/shapes.h"
#include "client/platform/render/sdl_handles.h"

namespace boomgrid {

// The shape's local bounds (outline included) at sx by sy output pixels per
// local unit, rounded up to whole pixels.
[[nodiscard]] sdl::SurfacePtr raster_shape(const Shape& shape, float sx, float sy, bool antialias);

// A copy of an ARGB surface at w by h: averaged (down) or interpolated (up)
// in premultiplied alpha so transparent edges do not darken; nearest
// neighbour when not smooth.
[[nodiscard]] sdl::SurfacePtr resample(SDL_Surface* source, int w, int h, bool smooth);

}  // namespace boomgrid
