#pragma once
// Where and how big the desktop window opens. A first run opens it at the
// largest whole multiple of the 735x450 stage that fits in 80 % of the
// desktop (at least 1x), so every stage pixel becomes a square of whole
// screen pixels; later runs open it as it was left: size, position and
// fullscreen. The placement lives in a settings store of its own beside the
// game's ("boomgrid_window"), so the window and the game never overwrite
// each other's keys.
#include <optional>
#include <string_view>
#include <utility>

#include "client/platform/settings_store.h"

namespace boomgrid {

inline constexpr std::string_view window_store_name = "boomgrid_window";

struct WindowPlacement {
  int width = 0, height = 0;  // the window's size in screen points when not fullscreen
  int x = 0, y = 0;           // its top-left on the desktop, when `positioned`
  bool positioned = false;    // false: centred on the first display
  bool fullscreen = false;
};

// The largest n >= 1 for which n * 735 by n * 450 fits in 80 % of the area.
[[nodiscard]] int whole_stage_multiple(int area_width, int area_height);

// "WxH" as given on the command line, each side 1 to 16384.
[[nodiscard]] std::optional<std::pair<int, int>> parse_window_size(std::string_view text);

// The stored placement; nullopt when no usable size was stored.
[[nodiscard]] std::optional<WindowPlacement> read_window_placement(const SettingsStore& store);
[[nodiscard]] bool write_window_placement(SettingsStore& store, const WindowPlacement& placement);

}  // namespace boomgrid
