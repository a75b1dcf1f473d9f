#pragma once
// The strip over the arena's top wall that says a replay is shown, at what
// speed and how far in, and at its end the digest the watcher reached.
#include <cstdint>
#include <string>

#include "client/platform/display/display_object.h"
#include "client/replay/replay_match_host.h"

namespace boomgrid::replay {

struct ReplayBannerState {
  double speed = 1;
  bool paused = false;
  bool finished = false;
  int64_t elapsed_ms = 0;  // recorded time since the recording's first line
  std::string digest;      // the watcher's last digest, "<none>" before the first
};

[[nodiscard]] DisplayPtr make_replay_banner();
// The banner's text for the state; the banner is found by name in `scene`.
void show_replay_banner(DisplayObject& scene, const ReplayMatchHost& host, const ReplayBannerState& state);
[[nodiscard]] std::string replay_banner_text(const ReplayMatchHost& host, const ReplayBannerState& state);

}  // namespace boomgrid::replay
