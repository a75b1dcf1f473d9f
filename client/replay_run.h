#pragma once
// boomgrid --replay: a room's recording watched in a window or headless,
// paced on the game's clock, or run through at once for tools; either way
// it ends by printing each digest point beside the players' digests and the
// final match_digest.
#include <cstdint>
#include <string>

#include "client/platform/trace.h"

namespace boomgrid {

struct ReplayRunOptions {
  std::string file;
  std::string assets_dir;
  // The recorded match's fuse and sudden death timing (the players' configuration).
  int64_t bomb_fuse = 2500;
  int64_t sudden_death_onset = 120000;
  int64_t sudden_death_interval = 300;
  bool instant = false;      // only the digests, no screen
  bool headless = false;
  bool manual_clock = false;  // headless: the loop's virtual time, so the replay runs at once
  double speed = 1;
  std::string screenshots_dir;          // PNGs of the replay as it goes, and of its end
  int64_t screenshot_every_ms = 5000;   // of recorded time
  bool fullscreen = false;
  Trace trace;
};

// The exit code of the run.
[[nodiscard]] int run_replay(const ReplayRunOptions& options);

}  // namespace boomgrid
