#pragma once
// A room's recording (boomgrid-roomd --record) played back by a watching
// client: every relayed line reaches the watcher at its recorded time, the
// watcher steps every 50 ms of the recorded clock, and each digest point it
// reaches is set beside the digests the players sent for that point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/rules/match_watcher.h"

namespace boomgrid::rules {

struct ReplayedPoint {
  int64_t point = 0;
  std::string replay;                 // the watcher's digest; "" when it did not reach the point
  std::vector<std::string> players;   // each player's digest of the point, by player id
  std::vector<int> player_ids;
  [[nodiscard]] bool agrees() const;  // every player's digest is the watcher's
};

struct ReplayResult {
  std::vector<ReplayedPoint> points;  // every point the players or the watcher digested, in order
  // The watcher's digest at the last point the players sent digests for:
  // what the players had at the end, if they agreed.
  std::optional<std::string> final_digest;
  int lines = 0;  // room-wide lines played
};

// `rules`: the fuse and sudden death timing the players' configuration gave
// them. Lines that are not "<ms> <line>" (the "#" notes among them) are skipped.
[[nodiscard]] ReplayResult replay_recording(std::string_view recording, const WatchedMatchRules& rules);

}  // namespace boomgrid::rules
