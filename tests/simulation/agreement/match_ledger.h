#pragma once
// What each game of one room saw of each match, written down after every
// frame of every game, and the comparison of the games once a match is
// over: the bombs each created (and how often), the deaths, the crown, the
// digest points, and the bonus packs with who gave himself each one.
//
// Matches are told apart by their order on each game (the n-th time the
// game's match state turned to running), so a game that misses a match
// start shows up as a disagreement rather than being lined up silently.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb.h"

namespace boomgrid {
class GameRoot;
}

namespace boomgrid::agreement {

// A bomb as every client holds it: the owner, the tile, bomb or trap, and
// the fuse it was created with (or the trap's id).
struct BombKey {
  int owner = 0;
  int x = 0, y = 0;
  int type = 0;
  int64_t fuse = 0;
  std::string trap_id;
  auto operator<=>(const BombKey&) const = default;
};

struct PackKey {
  int x = 0, y = 0;
  int kind = 0;
  auto operator<=>(const PackKey&) const = default;
};

// One game's view of one match.
struct GameView {
  int64_t match_start_timer = 0;
  int64_t ended_tms = 0;
  int64_t began_tms = 0;                 // the shared clock when this game's match began
  std::map<BombKey, int> bombs_created;  // how often each appeared
  std::map<int, int> deaths;             // victim -> times seen dying
  std::map<int, int> killers;            // victim -> pl<N>killedby as this game read it
  std::set<int> crowned;
  std::map<int64_t, std::string> digests;  // point -> hex
  // Grid and bombs at each point as the digest took them (the state the
  // frame before the point's step left), brought to the point, with the
  // cells the reappearance guard held back; for the fault text.
  std::map<int64_t, std::string> arena_near_point;
  int64_t first_fallen_tms = 0;  // when this game first held a sudden death block; 0: never
  // A game that is not the creator keeps the grid of the match before, with
  // its fallen blocks, until the creator's new map reaches it; only a grid
  // seen without any fallen block is this match's own.
  bool grid_of_this_match = false;
  std::vector<std::pair<PackKey, int64_t>> packs_dropped;  // each pack dropped, with the shared clock then
  std::map<PackKey, int> packs_taken_own;  // picked up by this game's own player
  int plid = 0;
  bool ended = false;          // the game's state left running at the end of the match
  // Not dead on this game when its match ended, with the winners, whose
  // deaths after the decided end do not count.
  std::set<int> survivors;
  // Who the game's match end left standing; none when its match ended
  // without a decided outcome (the creator's next start came first).
  std::optional<std::set<int>> winners;
};

// The verdict on one match across the games.
struct MatchVerdict {
  int ordinal = 0;
  std::vector<std::string> faults;       // what must never happen
  std::vector<std::string> by_design;    // disagreements the design allows
  // Grids gone apart with no lost bomb: found, not yet explained; counted
  // and printed so a run shows how often.
  std::vector<std::string> unexplained;
  int bombs_overwritten = 0;             // bombs a game never showed, the same player's next one close behind
  int bombs_missing = 0;                 // other bombs a game never showed (created and set off within a frame)
  int64_t apart_from = 0;                // the first lost bomb's explosion, INT64_MAX without one
  int points_apart_after_lost_bomb = 0;  // digest points after it that differ
  std::vector<int64_t> points_apart_allowed;  // the points of the two counts above
  int own_crown_held_back = 0;           // the winner's own game paid nothing, so showed no crown
  int bombs = 0;
  int deaths = 0;
  int digest_points = 0;               // compared on two games or more, before sudden death
  int sudden_death_points = 0;         // ... after its first block fell anywhere
  int sudden_death_points_apart = 0;   // ... of them with digests that differ
  int64_t sudden_death_after_ms = -1;  // the first block after the match start; -1: none fell
  int packs = 0;
  std::optional<int> winner;  // the one every game decided on, if any
  bool draw = false;          // every game decided on nobody
  bool winner_disagreement = false;  // the games' outcomes differ, or one has none
  // The winner died after the decided end (its own game had not yet heard
  // of the last other death): the death does not count, it stands again.
  bool winner_died_after_end = false;
};

// A game's arena as its last frame left it: what the next step's digest
// snapshot sees.
struct ArenaSample {
  int64_t tms = 0;
  int64_t match_start_timer = 0;
  rules::BlockGrid grid{};
  rules::BlockGrid shown{};
  std::vector<rules::Bomb> bombs;
};

class MatchLedger {
 public:
  // `overwrite_window_ms`: how far apart two messages of one player may be
  // sent and still reach a game within one step (the delays' spread).
  MatchLedger(int games, int64_t overwrite_window_ms)
      : games_(static_cast<size_t>(games)), overwrite_window_ms_(overwrite_window_ms) {}

  // After game `index`'s frame. `took_bonus` says that its own player got a
  // bonus in this frame (the bonus sound played while it ran).
  void sample(int index, GameRoot& game, bool took_bonus);

  // The matches every game has finished (ended and started the next, or ended
  // when `final` is given) that were not judged yet, judged now.
  std::vector<MatchVerdict> judge(bool final = false);

  [[nodiscard]] int matches_finished_everywhere() const;

 private:
  struct GameTrack {
    std::vector<GameView> matches;
    std::optional<ArenaSample> before;
    bool running = false;
    std::set<BombKey> bombs_now;
    std::map<PackKey, int> packs_now;
    std::set<int> dead_now;
  };
  GameView* current(GameTrack& track);
  MatchVerdict judge_match(int ordinal) const;

  std::vector<GameTrack> games_;
  int64_t overwrite_window_ms_;
  int judged_ = 0;
};

}  // namespace boomgrid::agreement
