/*
 * Builds the services of one client in order of need: the clock, the loop that runs on it, then
 * the HTTP client and link opener that work on the loop. Services made in the constructor get a
 * forwarding trace instead of the caller's sink, so a later set_trace reaches them too. platform()
 * lends references to what this object owns, so the object must outlive each Platform it hands
 * out.
 */
#include "client/platform/platform_services.h"

#include "client/platform/data_dir.h"
#include "client/platform/sdl_audio.h"
#include "client/platform/silent_audio.h"
#include "client/platform/xdg_link_opener.h"

namespace boomgrid {

PlatformServices::PlatformServices(const ServiceOptions& options, std::unique_ptr<Audio> audio,
                                   bool open_links_in_browser)
    : sink_(options.trace) {
  const Trace shared = trace();
  if (options.manual_clock) {
    auto manual = std::make_unique<ManualClock>();
    // Taken before the move, because clock_ then holds the object as a plain Clock. On the real
    // clock this pointer stays null.
    manual_clock_ = manual.get();
    clock_ = std::move(manual);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  loop_ = std::make_unique<EventLoop>(*clock_, options.loop);
  loop_->set_trace(shared);
  audio_ = audio ? std::move(audio) : std::make_unique<SilentAudio>(shared);
  if (!options.sounds_dir.empty()) audio_->load_library(options.sounds_dir);
  http_ = std::make_unique<HttpClient>(*loop_, options.http);
  if (open_links_in_browser) {
    links_ = std::make_unique<XdgLinkOpener>(*loop_, shared);
  } else {
    links_ = std::make_unique<RecordingLinkOpener>(shared);
  }
  ads_ = std::make_unique<TraceAds>(shared);
  analytics_ = std::make_unique<TraceAnalytics>(shared);

  if (!options.data_dir.empty()) {
    data_dir_ = options.data_dir;
  } else if (auto found = default_data_dir()) {
    data_dir_ = *found;
  }
  // An empty path never reaches ensure_data_dir. A failure is only traced and construction goes
  // on, so callers have to ask data_dir_ready().
  data_dir_ready_ = !data_dir_.empty() && ensure_data_dir(data_dir_);
  if (!data_dir_ready_) trace_line(shared, "Data folder not available: " + data_dir_.string());
}

// Services that hold the loop go before it.
PlatformServices::~PlatformServices() {
  links_.reset();
  http_.reset();
  // The clock outlives the loop that reads it: it goes with the members, after this body has run.
  loop_.reset();
}

// The lambda reads sink_ at each call, so copies handed out earlier follow a new sink at once. It
// captures this, so no copy may be called once the object is gone. Without a sink the line is
// dropped.
Trace PlatformServices::trace() const {
  return [this](std::string_view line) {
    if (sink_) sink_(line);
  };
}

Platform PlatformServices::platform(Stage* stage) {
  return Platform{*loop_, *clock_, *audio_, *http_, *links_, *ads_, *analytics_, trace(), stage,
                  true, data_dir_.string(), {}};
}

std::unique_ptr<PlatformServices> make_headless_services(const ServiceOptions& options) {
  return std::make_unique<PlatformServices>(options, nullptr, false);
}

std::unique_ptr<PlatformServices> make_sdl_services(const ServiceOptions& options) {
  // The audio traces before the services' sink exists, so it gets the caller's.
  return std::make_unique<PlatformServices>(options, SdlAudio::create(options.trace), true);
}

}  // namespace boomgrid
