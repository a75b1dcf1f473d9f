#pragma once
// How the end of a match is decided, so that every client of the room names
// the same winner, or none.
//
// Each client learns of the others' deaths a message late, some hundred
// milliseconds and more apart, so the moment at which it sees at most one
// player left is its own. Ending the match and crowning the one left at that
// moment lets two clients part when the last two die close together: a
// client that learned of the first death crowns the other, whose own game
// saw itself die a moment later. So the end is decided on the shared-clock
// stamps of the deaths, which every client reads alike (`DeathStamps`,
// match_digest.h: a death counts at the stamp of its first message):
//  - The match ends at the stamp of the death that left at most
//    `end_match_alive_player_amount` players standing: the end stamp.
//  - A player left standing whose own death is stamped no more than
//    `deaths_together_ms` after the end stamp went down together with the
//    last one out, and does not win: the last two dying together leave no
//    winner.
//  - Otherwise the one left standing wins; a death of its own stamped after
//    that (its game had not yet heard of the other's death) came after the
//    match was over and does not count.
//  - A client fixes the outcome once its clock has passed the end stamp by
//    `match_end_settle_ms`, by when every death stamped up to the end stamp
//    plus the window has reached it (a message's delay, plus the spread of
//    the clients' clocks); later messages no longer change it. The creator's
//    start time for the next match, arriving earlier, fixes it at once.
//
// A player who leaves the room carries no stamp: it counts as out from the
// moment this client learned of it, and never wins.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace boomgrid::rules {

// Longer than a death message takes to reach every client (0-300 ms each way
// through the room server in the tests, with each client's clock up to one
// delay behind the server's) after the window below.
inline constexpr int64_t match_end_settle_ms = 1500;
// Deaths this close on the shared clock happened together: the same
// explosion reaches the players' games within a step of each other, and the
// clients' clocks stand a message's delay apart.
inline constexpr int64_t deaths_together_ms = 500;

// A player of the match as this client knows it: neither watching nor newly
// arrived, or one that left during the match.
struct MatchEntrant {
  int id = 0;
  std::optional<int64_t> out_tms;  // its death's stamp, or when it left; none while it plays
  bool left = false;               // left the room: never the winner
};

struct MatchOutcome {
  bool over = false;  // at most end_match_alive_player_amount players are standing
  // The stamp of the death that ended it; none when the match never had more
  // players than that (it is over from the start).
  std::optional<int64_t> end_tms;
  std::vector<int> winners;  // those left standing; their later deaths do not count
  bool operator==(const MatchOutcome&) const = default;
};

// The outcome by what is known now: the entrants ordered by when they went
// out (the lower id first on equal stamps, which matters only for who is
// counted out first; equal stamps are together anyway).
[[nodiscard]] MatchOutcome match_outcome(std::span<const MatchEntrant> entrants, int end_match_alive_player_amount);

// One match's end on one client: the outcome found each step until it is
// fixed, and afterwards the fixed one.
class MatchEnd {
 public:
  // A player of the match as the step sees it; a death without a known stamp
  // (its stamp was not readable) counts from the first step that saw it.
  struct Seen {
    int id = 0;
    bool out = false;
    std::optional<int64_t> stamp;
    bool left = false;
  };

  // One step at `tms`. `decide_now`: the creator's start time for the next
  // match is here. True in the step the outcome becomes fixed.
  bool step(int64_t tms, std::span<const Seen> players, int end_match_alive_player_amount, bool decide_now);

  // Over by what this client knows, its outcome not yet fixed: the own
  // player is no longer hit, since nothing it does now can change the end.
  [[nodiscard]] bool settling() const { return settling_; }
  [[nodiscard]] bool decided() const { return decided_.has_value(); }
  [[nodiscard]] const std::optional<MatchOutcome>& outcome() const { return decided_; }
  // False for the death of a winner: it came after the decided end.
  [[nodiscard]] bool death_counts(int id) const;
  void reset() { *this = MatchEnd{}; }

 private:
  static constexpr size_t ids = 10;
  std::array<std::optional<int64_t>, ids> first_seen_out_{};
  bool settling_ = false;
  std::optional<MatchOutcome> decided_;
};

}  // namespace boomgrid::rules
