/*
 * Draws shapes, images and text onto an SDL_Renderer it does not own, keeping finished textures in
 * caches between frames. The draw calls turn a DrawState into an output-pixel matrix with
 * to_device, find or make a texture for the shown size, and hand it to place; plain rectangles are
 * filled directly instead. Drawing belongs between begin_frame, which clears the output and resets
 * the clips, and end_frame, which advances the frame counter that eviction compares with
 * last_used. Set the view before begin_frame, because the base clip is worked out there.
 */
#include "client/platform/render/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/platform/display/shapes.h"
#include "client/platform/display/stage.h"
#include "client/platform/render/raster.h"

namespace boomgrid {

namespace {

constexpr float straight = 1e-5f;               // below this the transform has no turn
constexpr uint64_t unused_frames_kept = 200;    // ten seconds at 20 fps

int round_px(float v) { return static_cast<int>(std::lround(v)); }

Uint8 alpha_byte(float alpha) { return static_cast<Uint8>(std::clamp(std::lround(alpha * 255), 0L, 255L)); }

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

size_t texture_bytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

}  // namespace

// The target must outlive this object, since the cached textures belong to it. The image store and
// font library are held by reference and must outlive it too.
SdlRenderer::SdlRenderer(SDL_Renderer* target, ImageStore& images, FontLibrary& fonts)
    : target_(target), images_(images), fonts_(fonts) {
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::set_view(float scale, float offset_x, float offset_y) {
  // to_stage divides by the scale, so zero or a negative value becomes 1.
  scale_ = scale > 0 ? scale : 1;
  offset_x_ = offset_x;
  offset_y_ = offset_y;
}

void SdlRenderer::fit_view(int output_w, int output_h) {
  // The smaller ratio lets the whole stage fit. An output of 1000 by 450 gives min(1.36, 1) = 1,
  // and the 265 spare pixels put the offset at 132.
  const float scale = std::min(static_cast<float>(output_w) / stage_width, static_cast<float>(output_h) / stage_height);
  // Whole pixels for the offset, so the stage edge does not blur.
  set_view(scale, std::floor((static_cast<float>(output_w) - stage_width * scale) / 2),
           std::floor((static_cast<float>(output_h) - stage_height * scale) / 2));
}

SDL_Rect SdlRenderer::stage_rect() const {
  return {round_px(offset_x_), round_px(offset_y_), round_px(stage_width * scale_), round_px(stage_height * scale_)};
}

Point SdlRenderer::to_stage(float output_x, float output_y) const {
  return {(output_x - offset_x_) / scale_, (output_y - offset_y_) / scale_};
}

// (a, b) is where one local unit along x lands in output pixels, (c, d) the same for y. The view
// offset moves only the translation.
SdlRenderer::Device SdlRenderer::to_device(const DrawState& s) const {
  return {s.a * scale_, s.b * scale_, s.c * scale_, s.d * scale_, s.tx * scale_ + offset_x_, s.ty * scale_ + offset_y_};
}

void SdlRenderer::begin_frame(Color clear) {
  // A clip left from the last frame would cut the background fill if the view has changed since.
  SDL_RenderSetClipRect(target_, nullptr);
  SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
  SDL_RenderClear(target_);
  base_clip_ = stage_rect();
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(target_, (clear >> 16) & 0xff, (clear >> 8) & 0xff, clear & 0xff, 255);
  SDL_RenderFillRect(target_, &base_clip_);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  // A push left without its pop does not carry over into this frame.
  clips_.clear();
  apply_clip();
}

void SdlRenderer::end_frame() {
  // Counted up before evict, so textures used in the frame just ended have last_used equal to
  // frame_ - 1.
  ++frame_;
  if (frame_ % 64 == 0) evict();
}

void SdlRenderer::apply_clip() {
  // The top entry was already cut to those beneath it, so it alone is enough.
  const SDL_Rect& r = clips_.empty() ? base_clip_ : clips_.back();
  SDL_RenderSetClipRect(target_, &r);
}

// Rounds outward so partly covered edge pixels stay visible: at scale 0.5 with no offset, stage x
// 3 to 8 maps to 1.5 to 4 and the clip covers 1 to 4.
void SdlRenderer::push_clip(Rect stage_rect) {
  const float x0 = std::floor(stage_rect.x * scale_ + offset_x_), y0 = std::floor(stage_rect.y * scale_ + offset_y_);
  const float x1 = std::ceil(stage_rect.right() * scale_ + offset_x_), y1 = std::ceil(stage_rect.bottom() * scale_ + offset_y_);
  const SDL_Rect wanted{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  // Pushed even when empty, so that each pop still removes its own push.
  clips_.push_back(intersect(wanted, clips_.empty() ? base_clip_ : clips_.back()));
  apply_clip();
}

void SdlRenderer::pop_clip() {
  if (!clips_.empty()) clips_.pop_back();
  apply_clip();
}

// Leaves size and last_used untouched on failure; callers then drop the entry or return without
// drawing. The surface stays with the caller.
bool SdlRenderer::make_texture(SDL_Surface* surface, Cached& out) {
  if (!surface) return false;
  out.texture.reset(SDL_CreateTextureFromSurface(target_, surface));
  if (!out.texture) return false;
  SDL_SetTextureBlendMode(out.texture.get(), SDL_BLENDMODE_BLEND);
  out.w = surface->w;
  out.h = surface->h;
  out.last_used = frame_;
  ++made_;
  return true;
}

// Axis-aligned copies go unscaled to whole pixels: the fast path of every
// backend. Turned objects are rotated by SDL around their own origin.
void SdlRenderer::place(SDL_Texture* texture, int tw, int th, Rect local, const Device& m, float alpha) {
  // A clip without area hides the whole texture, so there is nothing to send.
  if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
  SDL_SetTextureAlphaMod(texture, alpha_byte(alpha));
  if (std::fabs(m.b) < straight && std::fabs(m.c) < straight) {
    // With a negative scale the far edge lands on the left: a = -1, tx = 100 and local x from 0 to
    // 40 cover 60 to 100, so left is 60.
    const float left = m.a >= 0 ? m.a * local.x + m.tx : m.a * local.right() + m.tx;
    const float top = m.d >= 0 ? m.d * local.y + m.ty : m.d * local.bottom() + m.ty;
    // Uses the texture's own size rather than one computed from local; rounding that again could
    // differ by a pixel and force scaling.
    const SDL_Rect dst{round_px(left), round_px(top), tw, th};
    const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0) {
      SDL_RenderCopy(target_, texture, nullptr, &dst);
    } else {
      SDL_RenderCopyEx(target_, texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return;
  }
  // Splits the matrix into a turn and two scales; skew is not reproduced. Callers return early
  // when the x axis has no length, so the division by sx holds.
  const float sx = std::hypot(m.a, m.b);
  const float sy = (m.a * m.d - m.b * m.c) / sx;  // negative: mirrored
  const double degrees = std::atan2(m.b, m.a) * 180.0 / 3.14159265358979;
  const float left = m.tx + sx * local.x;
  // For a mirrored object the local bottom ends up on top: sy = -1 and local y from 0 to 10 give
  // ty - 10.
  const float top = m.ty + std::min(sy * local.y, sy * local.bottom());
  const SDL_FRect dst{left, top, sx * local.w, std::fabs(sy) * local.h};
  // SDL takes the pivot relative to the corner of dst. This puts it at (tx, ty), where the local
  // origin lands.
  const SDL_FPoint centre{m.tx - left, m.ty - top};
  SDL_SetTextureScaleMode(texture, antialias_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopyExF(target_, texture, nullptr, &dst, degrees, &centre, sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// False means the shape needs a texture; true means it is dealt with, even if nothing was visible.
// Turns by 180 degrees also pass, as they only make both scales negative.
bool SdlRenderer::fill_plain_rect(const Shape& shape, const Device& m, float alpha) {
  if (shape.kind != Shape::Kind::rect || shape.gradient) return false;
  if (std::fabs(m.b) >= straight || std::fabs(m.c) >= straight) return false;
  const float xa = m.tx, xb = m.a * shape.w + m.tx, ya = m.ty, yb = m.d * shape.h + m.ty;
  // Rounds the edges, not the width, so rectangles sharing an edge meet: one ending at 10.4 and
  // one starting there both use 10.
  const int x0 = round_px(std::min(xa, xb)), x1 = round_px(std::max(xa, xb));
  const int y0 = round_px(std::min(ya, yb)), y1 = round_px(std::max(ya, yb));
  if (shape.fill_alpha > 0) {
    SDL_SetRenderDrawColor(target_, (shape.fill >> 16) & 0xff, (shape.fill >> 8) & 0xff, shape.fill & 0xff,
                           alpha_byte(shape.fill_alpha * alpha));
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(target_, &r);
  }
  if (shape.line_width > 0) {
    const int lw = std::max(1, round_px(shape.line_width * (std::fabs(m.a) + std::fabs(m.d)) / 2));
    const int in = lw / 2, out = lw - in;  // the line is centred on the edge
    SDL_SetRenderDrawColor(target_, (shape.line >> 16) & 0xff, (shape.line >> 8) & 0xff, shape.line & 0xff, alpha_byte(alpha));
    const SDL_Rect bands[] = {{x0 - out, y0 - out, x1 - x0 + lw, lw},
                              {x0 - out, y1 - in, x1 - x0 + lw, lw},
                              {x0 - out, y0 - out + lw, lw, std::max(0, y1 - y0 - lw)},
                              {x1 - in, y0 - out + lw, lw, std::max(0, y1 - y0 - lw)}};
    SDL_RenderFillRects(target_, bands, 4);
  }
  return true;
}

void SdlRenderer::fill_shape(const Shape& shape, const DrawState& state) {
  if (shape.w <= 0 || shape.h <= 0) return;
  const Device m = to_device(state);
  if (fill_plain_rect(shape, m, state.alpha)) return;
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx <= 0 || sy <= 0) return;
  char key[256];
  // The key holds what raster_shape depends on. Position, mirroring and state.alpha are left out
  // because place applies them, so a moving or fading shape keeps one texture. Scales are rounded
  // to 1/256, so tiny changes do not make new textures.
  std::snprintf(key, sizeof key, "%d|%g|%g|%g|%06x|%g|%d|%06x|%06x|%g|%d|%d|%d", static_cast<int>(shape.kind), shape.w,
                shape.h, shape.corner_radius, shape.fill, shape.fill_alpha, shape.gradient ? 1 : 0, shape.fill_bottom,
                shape.line, shape.line_width, round_px(sx * 256), round_px(sy * 256), antialias_ ? 1 : 0);
  auto it = shape_cache_.find(std::string_view(key));
  if (it == shape_cache_.end()) {
    Cached made;
    const sdl::SurfacePtr picture = raster_shape(shape, sx, sy, antialias_);
    // Returns before the insert, so a failed texture leaves no entry and is tried again at the
    // next draw.
    if (!make_texture(picture.get(), made)) return;
    it = shape_cache_.emplace(key, std::move(made)).first;
  }
  it->second.last_used = frame_;
  place(it->second.texture.get(), it->second.w, it->second.h, shape.local_bounds(), m, state.alpha);
}

// The pointer leads into the cache: a later call may grow the scaled list and move its entries,
// and evict may erase them, so use it at once and do not keep it.
SdlRenderer::Cached* SdlRenderer::image_texture(const std::string& image, int w, int h, bool smooth) {
  SDL_Surface* source = images_.surface(image);
  if (!source) return nullptr;
  ImageTextures& entry = image_cache_[image];
  // A different generation drops the textures made from the earlier picture, at all sizes.
  if (const uint64_t generation = images_.generation(image); entry.generation != generation) {
    entry = ImageTextures{};
    entry.generation = generation;
  }
  Cached* found = nullptr;
  // At the source's own size nothing is resampled, so smooth plays no part and one texture serves
  // both settings.
  if (w == source->w && h == source->h) {
    if (!entry.base.texture && !make_texture(source, entry.base)) return nullptr;
    found = &entry.base;
  } else {
    for (Scaled& s : entry.scaled) {
      if (s.w == w && s.h == h && s.smooth == smooth) found = &s.cached;
    }
    if (!found) {
      Scaled made{w, h, smooth, {}};
      const sdl::SurfacePtr picture = resample(source, w, h, smooth);
      if (!make_texture(picture.get(), made.cached)) return nullptr;
      entry.scaled.push_back(std::move(made));
      found = &entry.scaled.back().cached;
    }
  }
  found->last_used = frame_;
  return found;
}

void SdlRenderer::draw_image(const std::string& image, Rect local, const DrawState& state, bool smoothing) {
  if (local.empty()) return;
  const Device m = to_device(state);
  // The size shown, in whole pixels: a 40-pixel picture at scale 0.85 becomes 34. Anything that
  // rounds to 0 is not drawn.
  const int w = round_px(std::hypot(m.a, m.b) * local.w), h = round_px(std::hypot(m.c, m.d) * local.h);
  if (w <= 0 || h <= 0) return;
  Cached* texture = image_texture(image, w, h, smoothing && antialias_);
  if (!texture) return;
  place(texture->texture.get(), w, h, local, m, state.alpha);
}

// The font is not part of the lookup, so the key must already tell size, weight and colour apart.
// Text is rendered opaque, and place applies the fading.
SdlRenderer::Cached* SdlRenderer::text_texture(TTF_Font* font, const std::string& key, const std::string& text, Color color) {
  auto it = text_cache_.find(key);
  if (it == text_cache_.end()) {
    const SDL_Color fg{static_cast<Uint8>((color >> 16) & 0xff), static_cast<Uint8>((color >> 8) & 0xff),
                       static_cast<Uint8>(color & 0xff), 255};
    const sdl::SurfacePtr picture(TTF_RenderUTF8_Blended(font, text.c_str(), fg));
    Cached made;
    if (!make_texture(picture.get(), made)) return nullptr;
    it = text_cache_.emplace(key, std::move(made)).first;
  }
  it->second.last_used = frame_;
  return &it->second;
}

void SdlRenderer::draw_text(const TextField& field, const std::string& shown_text, const DrawState& state) {
  const Device m = to_device(state);
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx <= 0 || sy <= 0) return;
  // The font size follows the vertical scale, so glyphs are rendered at their final size instead
  // of being stretched.
  const int pixels = FontLibrary::pixel_size(field.format, sy);
  TTF_Font* font = fonts_.font(field.format.bold, pixels);
  if (!font) return;
  const TextLayout layout = layout_text(field.format, shown_text, field.w, field.multiline && field.word_wrap, &fonts_);
  std::string key;
  for (const TextLine& line : layout.lines) {
    if (line.text.empty()) continue;
    // Bold black "Boomgrid" at 20 pixels gives "20b0|Boomgrid". The text comes last, so a '|'
    // within it cannot be confused with the fields before it.
    key = std::to_string(pixels);
    key += field.format.bold ? 'b' : 'r';
    key += std::to_string(field.format.color);
    key += '|';
    key += line.text;
    Cached* texture = text_texture(font, key, line.text, field.format.color);
    if (!texture) continue;
    // Converts the texture's pixels back to local units, which place scales up again: 60 pixels at
    // sx 2 are 30 units.
    const Rect local{line.x, line.y, static_cast<float>(texture->w) / sx, static_cast<float>(texture->h) / sy};
    place(texture->texture.get(), texture->w, texture->h, local, m, state.alpha);
  }
}

float SdlRenderer::text_width(const TextFormat& format, const std::string& text) { return fonts_.width(format, text); }

void SdlRenderer::evict() {
  // Adding to last_used avoids an unsigned subtraction that could wrap. With keep_frames 1, a
  // texture from the frame just ended gives frame_ - 1 + 1, which is not below frame_, so it
  // stays.
  const auto stale = [this](const Cached& c, uint64_t keep_frames) { return c.last_used + keep_frames < frame_; };
  const auto sweep = [&](uint64_t keep_frames) {
    std::erase_if(shape_cache_, [&](const auto& e) { return stale(e.second, keep_frames); });
    std::erase_if(text_cache_, [&](const auto& e) { return stale(e.second, keep_frames); });
    // Only scaled copies are swept; an image's base texture stays until its generation changes,
    // and still counts towards the budget.
    for (auto& [name, entry] : image_cache_) {
      std::erase_if(entry.scaled, [&](const Scaled& s) { return stale(s.cached, keep_frames); });
    }
  };
  sweep(unused_frames_kept);
  if (cache_stats().bytes > budget_bytes_) sweep(1);
}

SdlRenderer::CacheStats SdlRenderer::cache_stats() const {
  CacheStats stats;
  stats.made = made_;
  const auto count = [&](const Cached& c) {
    // An image drawn only at other sizes has an entry whose base holds no texture.
    if (!c.texture) return;
    ++stats.textures;
    stats.bytes += texture_bytes(c.w, c.h);
  };
  for (const auto& [key, c] : shape_cache_) count(c);
  for (const auto& [key, c] : text_cache_) count(c);
  for (const auto& [name, entry] : image_cache_) {
    count(entry.base);
    for (const Scaled& s : entry.scaled) count(s.cached);
  }
  return stats;
}

}  // namespace boomgrid
