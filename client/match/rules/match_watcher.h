#pragma once
// A client that only watches: it takes the room-wide lines of a match as
// they were relayed, each at its time on the server's clock, and keeps what
// the match digest covers (the grid, the bombs, the deaths) the way a
// player's client does, in the same 50 ms steps and the same order of work
// within a step, so that its digest at each point is the one the players
// should have had. A replay of a recording is this watcher fed from a file;
// it also keeps the digests the players sent, to compare.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb_messages.h"
#include "client/match/rules/bombs.h"
#include "client/match/rules/match_digest.h"
#include "client/match/rules/sudden_death.h"

namespace boomgrid::rules {

// The configuration the watched players had, as far as the digest uses it.
struct WatchedMatchRules {
  int64_t bomb_exp_time = 0;  // the fuse, to tell recent bombs
  SuddenDeathTiming sudden_death;
};

class MatchWatcher {
 public:
  explicit MatchWatcher(const WatchedMatchRules& rules) : rules_(rules) {}

  // One room-wide line (the variables with their sender's thispl), arrived now.
  void receive(std::string_view line);
  // A player took slot `id`: a death stamped for its slot before is not its.
  void player_arrived(int id) { deaths_.forget(id); }
  // One 50 ms step at `tms` of the shared clock: the received start time,
  // the digest point, the received map, the bombs that arrived, then the
  // bombs' fuses.
  void step(int64_t tms);

  [[nodiscard]] const BlockGrid& grid() const { return grid_; }
  [[nodiscard]] const DigestPoints& digests() const { return digests_; }
  // This watcher's digest of each point it reached.
  [[nodiscard]] const std::map<int64_t, std::string>& own_digests() const { return own_; }
  // The digests the players sent, by point, then by player id.
  [[nodiscard]] const std::map<int64_t, std::map<int, std::string>>& players_digests() const { return players_; }

 private:
  WatchedMatchRules rules_;
  std::map<std::string, std::string, std::less<>> table_;  // the entries the steps read, as a client's table
  BlockGrid grid_{};
  BombField bombs_;
  BombMessages bomb_messages_;
  DeathStamps deaths_;
  DigestPoints digests_;
  int64_t match_start_timer_ = 0;
  std::optional<int64_t> first_tms_;
  std::map<int64_t, std::string> own_;
  std::map<int64_t, std::map<int, std::string>> players_;
};

}  // namespace boomgrid::rules
