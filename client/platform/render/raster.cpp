/*
 * Draws shapes and resized pictures into new ARGB surfaces on the CPU. raster_shape takes a signed
 * distance at each pixel centre, turns it into fill and outline coverage, and lays the line over
 * the fill. resample works out the weights of each axis once, then applies them in two passes,
 * across and then down. Both compute in floats with channels from 0 to 255 and round only in pack,
 * and both return an empty pointer if the surface cannot be made.
 */
#include "client/platform/render/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace boomgrid {

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba unpack(uint32_t p) {
  return {static_cast<float>((p >> 16) & 0xff), static_cast<float>((p >> 8) & 0xff), static_cast<float>(p & 0xff),
          static_cast<float>(p >> 24)};
}

uint32_t pack(float r, float g, float b, float a) {
  const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

Rgba colour(Color c) {
  return {static_cast<float>((c >> 16) & 0xff), static_cast<float>((c >> 8) & 0xff), static_cast<float>(c & 0xff), 255};
}

// The pitch is in bytes and may include padding, so the offset is added before the cast to pixels.
uint32_t* row(SDL_Surface* s, int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); }

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distance in pixels from the shape's edge; negative inside.
struct ShapeField {
  Shape::Kind kind;
  float cx, cy, hx, hy, radius;

  [[nodiscard]] float distance(float px, float py) const {
    const float dx = std::fabs(px - cx), dy = std::fabs(py - cy);
    if (kind == Shape::Kind::ellipse) {
      // A flat ellipse would divide by zero below; 1 counts as outside.
      if (hx <= 0 || hy <= 0) return 1;
      const float k0 = length(dx / hx, dy / hy);
      const float k1 = length(dx / (hx * hx), dy / (hy * hy));
      // At the exact centre the formula would be 0 / 0, so the depth to the nearer edge is given
      // directly.
      if (k1 == 0) return -std::min(hx, hy);
      // Exact for a circle, an estimate for other ellipses away from the edge. With radius 20 and
      // a point 10 from the centre: k0 = 0.5, k1 = 0.025, result -10.
      return k0 * (k0 - 1) / k1;
    }
    // Measures from the box that holds the corner centres; a plain rectangle has radius 0. With hx
    // 20, hy 10, radius 4 and a point at dx 20, dy 0: qx = 4, qy = -6, so the distance is 4 + 0 -
    // 4 = 0, on the edge.
    const float qx = dx - (hx - radius), qy = dy - (hy - radius);
    return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  }
};

float coverage(float distance, bool antialias) {
  if (!antialias) return distance <= 0 ? 1.0f : 0.0f;
  // A ramp one pixel wide: distance -0.5 is fully covered, 0 is half, 0.5 is not covered.
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Takes the alphas as 0 to 1 and ignores the a fields of both colours; the result's a is 0 to 255.
// Dividing by the combined alpha keeps the colour straight: 0.5 over 0.5 gives 0.75, with the top
// weighing two thirds.
Rgba over(Rgba top, float top_alpha, Rgba below, float below_alpha) {
  const float a = top_alpha + below_alpha * (1 - top_alpha);
  if (a <= 0) return {};
  const auto mix = [&](float t, float b) { return (t * top_alpha + b * below_alpha * (1 - top_alpha)) / a; };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a * 255};
}

// Which source samples make each output sample along one axis, and how much.
struct Tap {
  int index;
  float weight;
};

// Needs both sizes above zero. The weights of one output sample add up to 1, apart from float
// rounding, so flat areas keep their colour.
std::vector<std::vector<Tap>> axis_taps(int from, int to, bool smooth) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const float step = static_cast<float>(from) / static_cast<float>(to);
  for (int i = 0; i < to; ++i) {
    auto& t = taps[static_cast<size_t>(i)];
    if (!smooth) {
      t.push_back({std::min(from - 1, static_cast<int>((static_cast<float>(i) + 0.5f) * step)), 1});
    } else if (step > 1) {  // shrinking: the average over the covered span
      const float begin = static_cast<float>(i) * step, end = begin + step;
      for (int s = static_cast<int>(begin); s < std::min(from, static_cast<int>(std::ceil(end))); ++s) {
        // The part of sample s that lies within the span. From 3 samples to 2, step is 1.5 and
        // output 0 takes sample 0 at 0.667 and sample 1 at 0.333.
        const float part = std::min(end, static_cast<float>(s + 1)) - std::max(begin, static_cast<float>(s));
        if (part > 0) t.push_back({s, part / step});
      }
    } else {  // growing or equal: linear between the two nearest samples
      // The half-pixel shifts line up sample centres. From 2 samples to 4, output 1 has centre
      // 0.25: 0.75 of sample 0 and 0.25 of sample 1. Output 0 has centre -0.25, and clamping makes
      // both taps sample 0.
      const float centre = (static_cast<float>(i) + 0.5f) * step - 0.5f;
      const int left = static_cast<int>(std::floor(centre));
      const float frac = centre - static_cast<float>(left);
      t.push_back({std::clamp(left, 0, from - 1), 1 - frac});
      t.push_back({std::clamp(left + 1, 0, from - 1), frac});
    }
  }
  return taps;
}

}  // namespace

sdl::SurfacePtr raster_shape(const Shape& shape, float sx, float sy, bool antialias) {
  const Rect bounds = shape.local_bounds();
  // The 0.01 keeps float error from adding a pixel: 40.004 stays 40, while 40.2 becomes 41.
  const int tw = std::max(1, static_cast<int>(std::ceil(bounds.w * sx - 0.01f)));
  const int th = std::max(1, static_cast<int>(std::ceil(bounds.h * sy - 0.01f)));
  sdl::SurfacePtr out = sdl::make_argb(tw, th);
  if (!out) return out;
  // The scale is taken again from the rounded size, so the bounds fill the surface exactly.
  const float kx = static_cast<float>(tw) / bounds.w, ky = static_cast<float>(th) / bounds.h;
  const float radius = shape.kind == Shape::Kind::rounded_rect ? shape.corner_radius * std::min(kx, ky) : 0;
  const ShapeField field{shape.kind,
                         (shape.w / 2 - bounds.x) * kx,
                         (shape.h / 2 - bounds.y) * ky,
                         shape.w / 2 * kx,
                         shape.h / 2 * ky,
                         std::clamp(radius, 0.0f, std::min(shape.w * kx, shape.h * ky) / 2)};
  const bool outlined = shape.line_width > 0;
  // In output pixels, and at least half a pixel each side, so a thin outline does not vanish when
  // scaled down.
  const float half_line = outlined ? std::max(1.0f, shape.line_width * (kx + ky) / 2) / 2 : 0;
  const Rgba top = colour(shape.fill), bottom = colour(shape.gradient ? shape.fill_bottom : shape.fill), line = colour(shape.line);
  for (int j = 0; j < th; ++j) {
    const float py = static_cast<float>(j) + 0.5f;
    // The gradient runs over the shape's own height, not its bounds; clamping gives rows in the
    // outline's overhang the end colours.
    const float t = shape.h > 0 ? std::clamp((py / ky + bounds.y) / shape.h, 0.0f, 1.0f) : 0;
    const Rgba fill{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 255};
    uint32_t* pixels = row(out.get(), j);
    for (int i = 0; i < tw; ++i) {
      const float d = field.distance(static_cast<float>(i) + 0.5f, py);
      const float fill_alpha = shape.fill_alpha * coverage(d, antialias);
      // The absolute distance makes a band on both sides of the edge, half_line deep each way.
      const float line_alpha = outlined ? coverage(std::fabs(d) - half_line, antialias) : 0;
      const Rgba c = over(line, line_alpha, fill, fill_alpha);
      pixels[i] = pack(c.r, c.g, c.b, c.a);
    }
  }
  return out;
}

sdl::SurfacePtr resample(SDL_Surface* source, int w, int h, bool smooth) {
  if (!source || w <= 0 || h <= 0) return nullptr;
  sdl::SurfacePtr out = sdl::make_argb(w, h);
  if (!out) return out;
  const int sw = source->w, sh = source->h;
  const auto across = axis_taps(sw, w, smooth);
  const auto down = axis_taps(sh, h, smooth);
  // Premultiplied rows of the source, resampled across first.
  std::vector<std::array<float, 4>> wide(static_cast<size_t>(w) * static_cast<size_t>(sh));
  for (int y = 0; y < sh; ++y) {
    const uint32_t* src = row(source, y);
    for (int x = 0; x < w; ++x) {
      std::array<float, 4> acc{};
      for (const Tap& tap : across[static_cast<size_t>(x)]) {
        const Rgba p = unpack(src[tap.index]);
        // Colour is weighted by alpha as well as by the tap, so a fully transparent sample adds
        // none of its hidden colour.
        const float a = p.a / 255 * tap.weight;
        acc[0] += p.r * a;
        acc[1] += p.g * a;
        acc[2] += p.b * a;
        acc[3] += p.a * tap.weight;
      }
      wide[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = acc;
    }
  }
  for (int y = 0; y < h; ++y) {
    uint32_t* dst = row(out.get(), y);
    for (int x = 0; x < w; ++x) {
      std::array<float, 4> acc{};
      for (const Tap& tap : down[static_cast<size_t>(y)]) {
        const auto& p = wide[static_cast<size_t>(tap.index) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        for (int k = 0; k < 4; ++k) acc[static_cast<size_t>(k)] += p[static_cast<size_t>(k)] * tap.weight;
      }
      const float a = acc[3];
      // Back to straight alpha. Averaging one opaque red and one transparent pixel gives red 127.5
      // and alpha 127.5; the factor 2 restores red to 255. Zero alpha skips the division.
      const float unmul = a > 0 ? 255 / a : 0;
      dst[x] = pack(acc[0] * unmul, acc[1] * unmul, acc[2] * unmul, a);
    }
  }
  return out;
}

}  // namespace boomgrid
