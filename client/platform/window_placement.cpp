/*
 * Works out window sizes from the desktop, from command-line text and from stored settings, and
 * writes a placement back. Numbers from text go through whole_number and sides through
 * side_in_range, so a malformed or out-of-range size gives nullopt instead of a half-filled
 * result.
 */
#include "client/platform/window_placement.h"

#include <charconv>
#include <string>

namespace boomgrid {
namespace {

constexpr int stage_width = 735, stage_height = 450;
constexpr int largest_side = 16384;

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so "14.5" yields 14 and only the
  // end check rejects it. A minus sign is accepted, which stored positions need.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<int> stored_number(const SettingsStore& store, std::string_view key) {
  const std::optional<std::string> text = store.read(key);
  return text ? whole_number(*text) : std::nullopt;
}

bool side_in_range(int side) { return side >= 1 && side <= largest_side; }

}  // namespace

int whole_stage_multiple(int area_width, int area_height) {
  // 80 % in whole numbers: n * side * 5 <= area * 4.
  int n = 1;
  while ((n + 1) * stage_width * 5 <= area_width * 4 && (n + 1) * stage_height * 5 <= area_height * 4) ++n;
  // For 1920 x 1200, n = 2 passes with 7350 <= 7680 and 4500 <= 4800, while n = 3 needs 11025. A
  // small area leaves n at 1.
  return n;
}

std::optional<std::pair<int, int>> parse_window_size(std::string_view text) {
  const size_t cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  const std::optional<int> w = whole_number(text.substr(0, cross));
  // A second 'x' stays in this part and makes it fail to parse.
  const std::optional<int> h = whole_number(text.substr(cross + 1));
  if (!w || !h || !side_in_range(*w) || !side_in_range(*h)) return std::nullopt;
  return std::pair{*w, *h};
}

std::optional<WindowPlacement> read_window_placement(const SettingsStore& store) {
  const std::optional<int> w = stored_number(store, "window_width");
  const std::optional<int> h = stored_number(store, "window_height");
  if (!w || !h || !side_in_range(*w) || !side_in_range(*h)) return std::nullopt;
  WindowPlacement placement;
  placement.width = *w;
  placement.height = *h;
  const std::optional<int> x = stored_number(store, "window_x");
  const std::optional<int> y = stored_number(store, "window_y");
  // One coordinate alone does not count as a position.
  placement.positioned = x && y;
  placement.x = x.value_or(0);
  placement.y = y.value_or(0);
  // A missing key reads as nullopt, which does not equal "true", so it means windowed.
  placement.fullscreen = store.read("window_fullscreen") == "true";
  return placement;
}

bool write_window_placement(SettingsStore& store, const WindowPlacement& placement) {
  bool ok = store.write("window_width", std::to_string(placement.width));
  // The write stands before && so that it still runs after an earlier one has failed.
  ok = store.write("window_height", std::to_string(placement.height)) && ok;
  if (placement.positioned) {
    ok = store.write("window_x", std::to_string(placement.x)) && ok;
    ok = store.write("window_y", std::to_string(placement.y)) && ok;
  }
  return store.write("window_fullscreen", placement.fullscreen ? "true" : "false") && ok;
}

}  // namespace boomgrid
