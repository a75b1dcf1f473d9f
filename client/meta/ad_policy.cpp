// The banner and the usage session: when the layer is started, the four
// banner operations, and the policy that keeps a banner up only while the
// player is not playing.
#include <exception>

#include "client/meta/meta.h"

namespace boomgrid {

template <class F>
void Meta::ad_call(std::string_view what, F call) {
  try {
    call();
  } catch (const std::exception& error) {
    trace("ERROR CAUGHT: " + std::string(what) + ": " + error.what());
  } catch (...) {
    trace("ERROR CAUGHT: " + std::string(what));
  }
}

void Meta::start_analytics_session() {
  ad_call("start_analytics_session", [this] { ads_.start_session(settings_.analytics_key); });
}

void Meta::end_analytics_session() {
  ad_call("end_analytics_session", [this] { ads_.end_session(); });
}

// Runs on every pass through the set-up screen; the layer may already be
// initialised from an earlier pass, which is caught like any failure.
void Meta::init_ad_network() {
  if (!ads_.ads_supported()) {
    trace("Ads: not supported on this device");
    return;
  }
  ad_call("init_ad_network", [this] { ads_.init_ads(settings_.ad_unit_android, settings_.ad_unit_ios); });
}

void Meta::admob_show_ad() {
  // Top centre, 35 pixels down, clear of the match's top bar.
  ad_call("admob_show_ad", [this] { ads_.show_banner(0, 35); });
  admob_unhide_ad();
}

void Meta::admob_remove_ad() {
  ad_call("admob_remove_ad", [this] { ads_.remove_banner(); });
}

void Meta::admob_hide_ad() {
  ad_call("admob_hide_ad", [this] { ads_.set_banner_hidden(true); });
}

void Meta::admob_unhide_ad() {
  ad_call("admob_unhide_ad", [this] { ads_.set_banner_hidden(false); });
}

void Meta::lobby_setup_ads() {
  ads.ads_visible = false;
  admob_remove_ad();
}

void Meta::chat_bar_hide_banner() {
  if (ads.ads_visible) admob_hide_ad();
}

void Meta::chat_bar_show_banner() {
  if (ads.ads_visible) admob_unhide_ad();
}

// A banner hidden by a menu or the chat stays hidden until that caller
// shows it again or the policy removes it; only a change of the wish acts.
void Meta::check_for_ads_to_show(const AdConditions& now) {
  const bool wanted = now.spectator || now.dead || now.loading_popup_shown || now.tms_loading_shown;
  if (wanted && !ads.ads_visible) {
    ads.ads_visible = true;
    admob_show_ad();
  } else if (!wanted && ads.ads_visible) {
    ads.ads_visible = false;
    admob_remove_ad();
  }
}

}  // namespace boomgrid
