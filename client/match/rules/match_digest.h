#pragma once
// The match digest: a short digest of what every client of a match must hold
// alike (the grid, the bombs lying with their tiles and fuses, who has died)
// at agreed points of the shared clock, so that a client whose match went
// its own way can be found. Each client steps through the points on its own
// and sends each point's digest as `pl<N>digest`.
//
// The points are every `digest_point_interval_ms` of match time after the
// agreed start (`match_start_timer`). Clients run their 50 ms steps at
// different moments and learn of each other's bombs and deaths some hundred
// milliseconds apart, so a digest is not of the state at the step that
// happens to pass a point, but of the state the point itself saw:
//  - grid and bombs: taken at the first step at or past the point, before
//    that step's bombs run, and brought to the point on a copy (every bomb
//    whose fuse ran out before the point explodes there, chains included);
//    bombs dropped less than `digest_recent_bomb_ms` before the point are
//    left out, since their message may still be on its way. Traps are left
//    out too (their fuse starts when each client learns of the trigger);
//    what they destroy reaches the grid. The snapshot is taken at the start
//    of the step, before the creator's maps and sudden death of that step,
//    so that nothing that happened after the point is in it.
//  - sudden death: only the creator drops the blocks and the others find
//    them in its map a message later, so the copy gets every block of the
//    spiral due before the point by the shared clock (its path and times
//    are fixed), whatever has arrived, before its bombs explode; and after
//    them the blocks due within `digest_falling_margin_ms` after the point,
//    which a client whose clock runs behind the creator's may already hold.
//  - deaths: a death counts at the clock stamp of the message that first
//    said so (`pl<N>alivetms` - 30000 of the message carrying
//    `pl<N>dead=1`), which the dying client and every receiver read alike.
//    The digest is finished `digest_settle_ms` after the point, once every
//    death message stamped before the point has arrived.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb.h"
#include "client/match/rules/bombs.h"
#include "client/match/rules/sudden_death.h"
#include "common/digest_point.h"

namespace boomgrid::rules {

inline constexpr int64_t digest_point_interval_ms = 5000;
inline constexpr int64_t digest_recent_bomb_ms = 1000;
inline constexpr int64_t digest_settle_ms = 1500;
// Sudden death blocks due this soon after a point count as fallen at it:
// the creator drops them by its own clock, and a client whose clock runs
// behind it may hold one before its own clock reaches the point.
inline constexpr int64_t digest_falling_margin_ms = 1000;
// A client that entered the match later than this before a point may not
// know the bombs dropped before its entry, so it sends nothing for it.
inline constexpr int64_t digest_entry_margin_ms = 3000;

// The part of the state at a point that the digest covers.
struct ArenaAtPoint {
  BlockGrid grid{};
  std::vector<Bomb> bombs;  // lying at the point, recent ones and traps left out
};

// When sudden death drops its blocks in the match a point belongs to.
struct SuddenDeathSchedule {
  int64_t match_start_timer = 0;  // 0: unknown, nothing has fallen
  SuddenDeathTiming timing;
};

// The grid and bombs brought to `point` on a copy: the blocks of sudden
// death due before the point fall, every armed bomb whose time is before
// the point explodes (flames set off others, which explode in turn), the
// blocks due in the margin after the point fall, then the bombs dropped
// since point - digest_recent_bomb_ms and the traps are left out. `bomb_exp_time` is the fuse, to tell when a bomb was dropped.
[[nodiscard]] ArenaAtPoint arena_at_point(const BlockGrid& grid, const BombField& field, int64_t point,
                                          int64_t bomb_exp_time, const SuddenDeathSchedule& sudden_death);

// The 16 hex digits over the grid, the bombs (owner, tile, reach, fuse, in
// a fixed order) and the ids of the dead (any order).
[[nodiscard]] std::string match_digest(const BlockGrid& grid, std::span<const Bomb> bombs, std::span<const int> dead);

// When each player's death was announced, read from the messages as they
// pass (received ones and the own sent ones alike).
class DeathStamps {
 public:
  // One pair of a message from `sender`, in message order.
  void note_pair(std::string_view name, std::string_view value, int sender);
  // The ids whose death was stamped within [from, to].
  [[nodiscard]] std::vector<int> dead_between(int64_t from, int64_t to) const;
  // The stamp of player `id`'s death, if one is known.
  [[nodiscard]] std::optional<int64_t> stamp_of(int id) const;
  // A new player takes slot `id`: the death of whoever held it before is not
  // the newcomer's, and would hide the newcomer's own first death.
  void forget(int id);
  void clear() { *this = DeathStamps{}; }

 private:
  static constexpr size_t ids = 10;
  std::array<bool, ids> awaiting_stamp_{};
  std::array<std::optional<int64_t>, ids> stamp_{};
};

// What the client's match knows at one step, as the digest steps see it.
struct DigestStepInputs {
  int64_t tms = 0;
  int64_t match_start_timer = 0;
  int64_t own_entry_tms = 0;  // pl<plid>beginning_tms
  bool match_running = false;
  int64_t bomb_exp_time = 0;
  SuddenDeathTiming sudden_death;
};

// The points of one client: the snapshot taken at a point, finished once
// the settle time has passed, and the digests made so far.
class DigestPoints {
 public:
  // Run at every match step before its bombs; returns the digest finished
  // in this step, if any, to send.
  [[nodiscard]] std::optional<DigestPoint> step(const DigestStepInputs& in, const BlockGrid& grid,
                                                const BombField& field, const DeathStamps& deaths);
  // The last digest made, if any.
  [[nodiscard]] const std::optional<DigestPoint>& last() const { return last_; }
  // Digests made so far.
  [[nodiscard]] int64_t made() const { return made_; }

 private:
  struct Pending {
    int64_t point = 0;
    int64_t match_start_timer = 0;
    ArenaAtPoint arena;
  };
  int64_t done_up_to_ = 0;  // the last point snapshot (or passed), tms
  int64_t match_start_timer_ = 0;
  std::optional<Pending> pending_;
  std::optional<DigestPoint> last_;
  int64_t made_ = 0;
};

}  // namespace boomgrid::rules
