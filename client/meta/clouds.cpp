// The clouds drifting over the match's sky: four clips moved by the wind
// each match frame, placed anew when they leave the sky, and a new wind now
// and then. Every draw is a whole number from a low to a high bound.
#include "client/meta/meta.h"

namespace boomgrid {
namespace {

constexpr int kClouds = 4;


}  // namespace

Meta::SkyParts Meta::sky() const {
  SkyParts parts;
  DisplayObject* background = host_.find_on_screen("gfx_active_bg");
  if (background == nullptr) return parts;
  if (DisplayObject* sky = background->find("gfx_active_bg_sky")) {
    parts.width = sky->width();
    parts.height = sky->height();
  }
  for (int k = 1; k <= kClouds; ++k) parts.clouds[k - 1] = background->find("cloud" + std::to_string(k));
  return parts;
}

void Meta::handle_clouds() {
  const SkyParts parts = sky();
  const double wind = menus.cloud_wind_speed;
  for (int k = 1; k <= kClouds; ++k) {
    DisplayObject* cloud = parts.clouds[k - 1];
    if (cloud == nullptr) continue;
    cloud->x += static_cast<float>(wind);
    const bool gone = wind < 0 ? cloud->x < -80 : cloud->x > parts.width + 80;
    if (gone) reset_cloud(k);
  }
  if (host_.meta_random_int(0, 1000) == 0) set_random_cloud_wind();
}

void Meta::set_random_cloud_wind() {
  const bool eastward = host_.meta_random_int(0, 1) == 0;
  const double speed = static_cast<double>(host_.meta_random_int(1, 4)) / 4;
  menus.cloud_wind_speed = eastward ? speed : -speed;
}

void Meta::reset_cloud(int k) {
  const SkyParts parts = sky();
  DisplayObject* cloud = k >= 1 && k <= kClouds ? parts.clouds[k - 1] : nullptr;
  if (cloud == nullptr) return;
  const auto shift = static_cast<float>(host_.meta_random_int(0, 60));
  cloud->x = menus.cloud_wind_speed > 0 ? -60 - shift : parts.width + 60 + shift;
  cloud->y = static_cast<float>(host_.meta_random_int(50, static_cast<int64_t>(parts.height) - 50));
  cloud->goto_and_stop(static_cast<int>(host_.meta_random_int(1, std::max(1, cloud->total_frames()))));
}

void Meta::reset_all_clouds() {
  const SkyParts parts = sky();
  for (DisplayObject* cloud : parts.clouds) {
    if (cloud == nullptr) continue;
    cloud->x = static_cast<float>(host_.meta_random_int(0, static_cast<int64_t>(parts.width)));
    cloud->y = static_cast<float>(host_.meta_random_int(50, static_cast<int64_t>(parts.height) - 50));
    cloud->goto_and_stop(static_cast<int>(host_.meta_random_int(1, std::max(1, cloud->total_frames()))));
  }
}

void Meta::match_first_frame(int level) {
  reset_all_clouds();
  show_help_for_level(level);
}

}  // namespace boomgrid
