#pragma once
// Owns the non-display services of one client and hands out the Platform
// view of them. The display backend (SDL window or headless surface) adds the
// Stage; the SDL flavour also differs in its audio and link opener.
#include <filesystem>
#include <memory>
#include <string>

#include "client/platform/ads.h"
#include "client/platform/analytics.h"
#include "client/platform/audio.h"
#include "client/platform/clock.h"
#include "client/platform/event_loop.h"
#include "client/platform/http_client.h"
#include "client/platform/link_opener.h"
#include "client/platform/platform.h"
#include "client/platform/trace.h"

namespace boomgrid {

struct ServiceOptions {
  bool manual_clock = false;
  std::filesystem::path data_dir;    // empty: the default data folder
  std::filesystem::path sounds_dir;  // loaded into the audio library when set
  Trace trace;                       // may be replaced later with set_trace
  EventLoopOptions loop{};
  HttpOptions http{};
};

class PlatformServices {
 public:
  PlatformServices(const ServiceOptions& options, std::unique_ptr<Audio> audio,
                   bool open_links_in_browser);
  ~PlatformServices();
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  // The view GameRoot gets; stage comes from the display backend.
  [[nodiscard]] Platform platform(Stage* stage = nullptr);

  [[nodiscard]] Clock& clock() { return *clock_; }
  [[nodiscard]] ManualClock* manual_clock() { return manual_clock_; }  // null on the real clock
  [[nodiscard]] EventLoop& loop() { return *loop_; }
  [[nodiscard]] Audio& audio() { return *audio_; }
  [[nodiscard]] HttpClient& http() { return *http_; }
  [[nodiscard]] LinkOpener& links() { return *links_; }
  [[nodiscard]] Ads& ads() { return *ads_; }
  [[nodiscard]] Analytics& analytics() { return *analytics_; }
  [[nodiscard]] const std::filesystem::path& data_dir() const { return data_dir_; }
  // False when the data folder could not be found or created; the settings
  // store then comes back unreadable or fails its writes.
  [[nodiscard]] bool data_dir_ready() const { return data_dir_ready_; }

  // Every service traces through this one sink.
  void set_trace(Trace sink) { sink_ = std::move(sink); }
  [[nodiscard]] Trace trace() const;

 private:
  Trace sink_;
  std::unique_ptr<Clock> clock_;
  ManualClock* manual_clock_ = nullptr;
  std::unique_ptr<EventLoop> loop_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<LinkOpener> links_;
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<Analytics> analytics_;
  std::filesystem::path data_dir_;
  bool data_dir_ready_ = false;
};

// Headless: SilentAudio, links recorded and traced instead of opened.
[[nodiscard]] std::unique_ptr<PlatformServices> make_headless_services(const ServiceOptions& options);
// Windowed: SDL_mixer audio (SilentAudio when no device opens) and xdg-open.
[[nodiscard]] std::unique_ptr<PlatformServices> make_sdl_services(const ServiceOptions& options);

}  // namespace boomgrid
