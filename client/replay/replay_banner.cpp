/*
 * Builds the replay's strip once and then rewrites its text on each update. The builder gives the
 * strip and its text field fixed names, and the updater looks them up in the scene by those names,
 * so no pointer to the strip has to be kept. The wording comes from a separate function that
 * touches no display object.
 */
#include "client/replay/replay_banner.h"

#include <cmath>

#include "client/match/rules/match_clock.h"
#include "client/platform/display/shapes.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"

namespace boomgrid::replay {
namespace {

constexpr std::string_view banner_name = "replay_banner";
constexpr std::string_view text_name = "replay_banner_text";
constexpr float banner_width = 300;
constexpr float banner_height = 19;

// "x2", "x0.5": the speed as the watcher set it.
std::string speed_text(double speed) {
  // Whole speeds drop the fraction, so 2.0 gives "x2". Otherwise std::to_string writes six
  // decimals and the loop below cuts the zeros at the end: 0.25 becomes "0.250000", then "x0.25".
  if (speed == std::floor(speed)) return "x" + std::to_string(static_cast<int>(speed));
  std::string text = std::to_string(speed);
  while (text.back() == '0') text.pop_back();
  return "x" + text;
}

}  // namespace

DisplayPtr make_replay_banner() {
  auto banner = std::make_shared<DisplayObject>(std::string(banner_name));
  banner->x = (stage_width - banner_width) / 2;
  banner->y = 2;
  banner->touch_enabled = false;
  banner->touch_children = false;
  auto plate = std::make_shared<Shape>("replay_banner_plate");
  plate->kind = Shape::Kind::rounded_rect;
  plate->w = banner_width;
  plate->h = banner_height;
  plate->corner_radius = 9;
  plate->fill = 0x1d2733;
  plate->fill_alpha = 0.8f;
  plate->line = 0xf2c14e;
  plate->line_width = 1;
  banner->add_child(plate);
  auto text = std::make_shared<TextField>(std::string(text_name));
  text->w = banner_width;
  text->h = banner_height;
  text->format.size = 12;
  text->format.bold = true;
  text->format.color = 0xf6f1e1;
  text->format.align = TextFormat::Align::center;
  banner->add_child(text);
  return banner;
}

std::string replay_banner_text(const ReplayMatchHost& host, const ReplayBannerState& state) {
  const std::string elapsed = rules::convertToMMSS(static_cast<double>(state.elapsed_ms) / 1000);
  // The finished state wins over pause and speed, so a replay that ends shows its digest whatever
  // pace was set.
  if (state.finished) return host.lang("replay_over") + "   " + elapsed + "   " + host.lang("replay_digest") + " " + state.digest;
  const std::string pace = state.paused ? host.lang("replay_paused") : speed_text(state.speed);
  return host.lang("replay") + "   " + elapsed + "   " + pace;
}

void show_replay_banner(DisplayObject& scene, const ReplayMatchHost& host, const ReplayBannerState& state) {
  DisplayObject* banner = scene.child(banner_name);
  // A scene without the strip is left alone: a null banner skips the text lookup and the update
  // ends here.
  auto* text = banner != nullptr ? banner->find_as<TextField>(text_name) : nullptr;
  if (text == nullptr) return;
  text->set_text(replay_banner_text(host, state));
  // Over everything the match adds to the scene after it.
  scene.set_child_index(*banner, scene.num_children() - 1);
}

}  // namespace boomgrid::replay
