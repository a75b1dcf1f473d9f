/*
 * Works out from the times players went out whether the match is over, when it ended and who won,
 * and holds the answer back until late deaths can have arrived. MatchEnd::step turns the players
 * it sees into entrants and has match_outcome compute the result afresh each time. Once settled,
 * or told to decide now, it stores that result and returns true; later calls return false until
 * reset.
 */
#include "client/match/rules/match_end.h"

#include <algorithm>
#include <limits>

namespace boomgrid::rules {
namespace {

// Players still in get the largest value, so they sort behind those who went out.
int64_t out_order(const MatchEntrant& entrant) {
  return entrant.out_tms.value_or(std::numeric_limits<int64_t>::max());
}

}  // namespace

MatchOutcome match_outcome(std::span<const MatchEntrant> entrants, int end_match_alive_player_amount) {
  std::vector<MatchEntrant> order(entrants.begin(), entrants.end());
  std::stable_sort(order.begin(), order.end(), [](const MatchEntrant& a, const MatchEntrant& b) {
    return out_order(a) != out_order(b) ? out_order(a) < out_order(b) : a.id < b.id;
  });
  const auto players = static_cast<int>(order.size());
  const auto out = static_cast<int>(std::count_if(order.begin(), order.end(), [](const MatchEntrant& e) {
    return e.out_tms.has_value();
  }));
  MatchOutcome outcome;
  if (players - out > end_match_alive_player_amount) return outcome;
  outcome.over = true;
  // The one whose going out left end_match_alive_player_amount standing.
  const int ended_by = players - std::max(end_match_alive_player_amount, 0);
  // With 3 players and an end amount of 1, ended_by is 2: the second to go out gives the end
  // stamp. At 0 nobody's going out ended the match, and end_tms stays empty.
  if (ended_by > 0) outcome.end_tms = order[static_cast<size_t>(ended_by - 1)].out_tms;
  // With two players out at 1000 and 1400 and an end amount of 1, the gap of 400 is within the
  // window and nobody wins; at 1600 the second one would.
  for (size_t i = static_cast<size_t>(std::max(ended_by, 0)); i < order.size(); ++i) {
    const MatchEntrant& standing = order[i];
    if (standing.left) continue;
    // Out with the last one (or out in a match that never had more players
    // standing than that): no winner.
    const bool out_too =
        standing.out_tms && (!outcome.end_tms || *standing.out_tms - *outcome.end_tms <= deaths_together_ms);
    if (!out_too) outcome.winners.push_back(standing.id);
  }
  std::sort(outcome.winners.begin(), outcome.winners.end());
  return outcome;
}

bool MatchEnd::step(int64_t tms, std::span<const Seen> players, int end_match_alive_player_amount, bool decide_now) {
  if (decided_) return false;
  std::vector<MatchEntrant> entrants;
  for (const Seen& player : players) {
    MatchEntrant entrant{player.id, std::nullopt, player.left};
    if (player.out) {
      std::optional<int64_t>* seen = player.id >= 0 && static_cast<size_t>(player.id) < ids && !player.left
                                         ? &first_seen_out_[static_cast<size_t>(player.id)]
                                         : nullptr;
      // Written once per id, so an unstamped death does not move on with the clock; a stamp that
      // turns up later still takes precedence below.
      if (seen != nullptr && !seen->has_value()) *seen = tms;
      entrant.out_tms = player.stamp ? player.stamp : (seen != nullptr ? *seen : std::optional<int64_t>(tms));
    }
    entrants.push_back(entrant);
  }
  const MatchOutcome outcome = match_outcome(entrants, end_match_alive_player_amount);
  settling_ = outcome.over;
  if (!outcome.over) return false;
  const bool settled = !outcome.end_tms || tms >= *outcome.end_tms + match_end_settle_ms;
  if (!settled && !decide_now) return false;
  settling_ = false;
  decided_ = outcome;
  return true;
}

bool MatchEnd::death_counts(int id) const {
  return !decided_ || std::find(decided_->winners.begin(), decided_->winners.end(), id) == decided_->winners.end();
}

}  // namespace boomgrid::rules
