#pragma once
// The one face that ad and analytics code shows the game. The game's ad
// policy and its usage sessions call only this; HouseAdsAnalytics (a house
// banner and a file of event lines) stands behind it here, and a real ad
// network or analytics service can be put behind it later without touching
// a call site. Any method may throw; the callers catch and trace.
#include <string_view>

// Only the declaration of the json type: its full header stays in the .cpp
// files, out of every file that includes the game root.
#include <nlohmann/json_fwd.hpp>

namespace boomgrid {

class AdsAnalytics {
 public:
  virtual ~AdsAnalytics() = default;

  // --- Banner ads ------------------------------------------------------------
  [[nodiscard]] virtual bool ads_supported() const = 0;
  virtual void init_ads(std::string_view android_unit_id, std::string_view ios_unit_id) = 0;
  // A banner at the horizontal centre and the top of the screen, placed
  // (offset_x, offset_y) from there, shown.
  virtual void show_banner(int offset_x, int offset_y) = 0;
  virtual void remove_banner() = 0;
  virtual void set_banner_hidden(bool hidden) = 0;
  [[nodiscard]] virtual bool banner_shown() const = 0;  // exists and is not hidden

  // --- Usage analytics -------------------------------------------------------
  virtual void start_session(std::string_view application_key) = 0;
  virtual void end_session() = 0;
  // One event; `details` is an object of extra fields (never secrets).
  virtual void log_event(std::string_view event, const nlohmann::json& details) = 0;
  // One event without extra fields.
  void log_event(std::string_view event);
};

}  // namespace boomgrid
