/*
 * Joins the meta screens to the services they keep references to, and runs the lobby set-up, whose
 * ad and wind resets happen even without a panel.
 */
#include "client/meta/meta.h"

namespace boomgrid {

Meta::Meta(Platform& platform, MetaHost& host, AdsAnalytics& ads, MetaSettings settings)
    : platform_(platform), host_(host), ads_(ads), settings_(std::move(settings)) {}

void Meta::lobby_setup() {
  lobby_setup_ads();
  menus.cloud_wind_speed = 1;
  DisplayObject* panel = host_.meta_lobby_panel();
  if (panel == nullptr) {
    trace("Meta: no lobby panel to set up");
    return;
  }
  lobby_setup_highscores(*panel);
  lobby_setup_menus(*panel);
}

}  // namespace boomgrid
