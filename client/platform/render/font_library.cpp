/*
 * Opens fonts on demand and measures texts with them, keeping both the fonts and the widths.
 * Measuring uses the font at the format's size rounded to whole pixels, then scales the result
 * back to the exact size. Without a usable font the measures fall back to estimates from the size,
 * so layout can go on.
 */
#include "client/platform/render/font_library.h"

#include <algorithm>
#include <cmath>

namespace boomgrid {

namespace {

// When this many widths are kept, width() empties the whole cache before it adds the next one.
constexpr size_t measured_texts_kept = 4096;

}  // namespace

FontLibrary::FontLibrary(FontFiles files, Trace trace) : files_(std::move(files)), trace_(std::move(trace)) {
  if (!session_.ok()) trace_line(trace_, std::string("fonts unavailable: ") + TTF_GetError());
}

// Size 12 at scale 1.5 gives 18. The floor of 1 keeps very small text from asking for a font of
// size 0.
int FontLibrary::pixel_size(const TextFormat& format, float scale) {
  return std::max(1, static_cast<int>(std::lround(format.size * scale)));
}

// A failed opening is stored as null as well, so each pair of weight and size is tried only once.
// The library keeps ownership of the returned font.
TTF_Font* FontLibrary::font(bool bold, int pixels) {
  const auto key = std::pair{bold, pixels};
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  sdl::FontPtr opened;
  if (session_.ok()) {
    opened.reset(TTF_OpenFont((bold ? files_.bold : files_.regular).c_str(), pixels));
    if (!opened && bold) {
      // Without the bold face, the regular one made bold by SDL_ttf.
      opened.reset(TTF_OpenFont(files_.regular.c_str(), pixels));
      if (opened) TTF_SetFontStyle(opened.get(), TTF_STYLE_BOLD);
    }
    if (opened) {
      TTF_SetFontHinting(opened.get(), TTF_HINTING_LIGHT);
    } else {
      trace_line(trace_, std::string("font could not be opened: ") + TTF_GetError());
    }
  }
  return fonts_.emplace(key, std::move(opened)).first->second.get();
}

// Looks only at fonts asked for so far, so it is false until font() has opened one.
bool FontLibrary::available() const {
  return std::any_of(fonts_.begin(), fonts_.end(), [](const auto& entry) { return entry.second != nullptr; });
}

float FontLibrary::width(const TextFormat& format, std::string_view text) {
  if (text.empty()) return 0;
  const int pixels = pixel_size(format, 1);
  // Size, then weight letter, then text, as in "12bPlay". The letter ends the digits, so a text
  // that starts with a digit cannot be mistaken for part of the size.
  std::string key = std::to_string(pixels) + (format.bold ? "b" : "r");
  key += text;
  if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
  TTF_Font* face = font(format.bold, pixels);
  int w = 0, h = 0;
  const std::string copy(text);  // SDL_ttf wants a terminated string
  // The estimate when there is no font or measuring fails: 10 bytes at size 20 give 110. It counts
  // bytes, so accented letters weigh more.
  float measured = static_cast<float>(copy.size()) * format.size * 0.55f;
  // Size 12.4 is measured at 12 pixels, so a measured width of 60 becomes 62.
  if (face && TTF_SizeUTF8(face, copy.c_str(), &w, &h) == 0) measured = static_cast<float>(w) * format.size / static_cast<float>(pixels);
  if (widths_.size() >= measured_texts_kept) widths_.clear();
  widths_.emplace(std::move(key), measured);
  return measured;
}

float FontLibrary::line_height(const TextFormat& format) {
  const int pixels = pixel_size(format, 1);
  TTF_Font* face = font(format.bold, pixels);
  if (!face) return format.size * 1.15f;
  return static_cast<float>(TTF_FontLineSkip(face)) * format.size / static_cast<float>(pixels);
}

}  // namespace boomgrid
