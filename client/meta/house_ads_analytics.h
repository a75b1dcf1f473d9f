#pragma once
// AdsAnalytics without any network: the banner is the game's own message
// (a house banner, marked as such), drawn into a layer the game gives, and
// every analytics event is one JSON object per line, its name in `event`,
// appended to a file (the data folder's analytics.jsonl). The application
// key is never written out.
#include <functional>
#include <string>

#include "client/meta/ads_analytics.h"
#include "client/platform/clock.h"
#include "client/platform/display/display_object.h"
#include "client/platform/trace.h"

namespace boomgrid {

// The name of the events file inside the data folder.
inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";

struct HouseBannerParts {
  // Where the banner goes (null while there is no such layer).
  std::function<DisplayObject*()> layer;
  // The banner's message and its marker, in the player's language.
  std::function<std::string()> message;
  std::function<std::string()> marker;
  float stage_width = 735;
};

class HouseAdsAnalytics final : public AdsAnalytics {
 public:
  HouseAdsAnalytics(const Clock& clock, std::string events_path, HouseBannerParts banner, Trace trace);
  HouseAdsAnalytics(const HouseAdsAnalytics&) = delete;
  HouseAdsAnalytics& operator=(const HouseAdsAnalytics&) = delete;
  ~HouseAdsAnalytics() override;

  [[nodiscard]] bool ads_supported() const override { return true; }
  void init_ads(std::string_view android_unit_id, std::string_view ios_unit_id) override;
  void show_banner(int offset_x, int offset_y) override;
  void remove_banner() override;
  void set_banner_hidden(bool hidden) override;
  [[nodiscard]] bool banner_shown() const override;

  void start_session(std::string_view application_key) override;
  void end_session() override;
  using AdsAnalytics::log_event;
  void log_event(std::string_view event, const nlohmann::json& details) override;

  [[nodiscard]] const std::string& events_path() const { return events_path_; }
  [[nodiscard]] bool in_session() const { return in_session_; }

 private:
  [[nodiscard]] DisplayPtr make_banner(int offset_x, int offset_y) const;

  const Clock& clock_;
  std::string events_path_;
  HouseBannerParts parts_;
  Trace trace_;
  DisplayPtr banner_;
  bool initialised_ = false;
  bool in_session_ = false;
};

}  // namespace boomgrid
