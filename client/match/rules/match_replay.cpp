/*
 * Plays a recording into a MatchWatcher on a simulated clock, then lines up the digests it
 * computed with those the players sent. Each tick hands over the lines due by then before the
 * watcher steps. Afterwards the points of both sides are merged, and either side may be missing at
 * a point.
 */
#include "client/match/rules/match_replay.h"

#include <algorithm>
#include <map>
#include <set>

#include "client/match/rules/match_clock.h"
#include "client/match/rules/match_watcher.h"
#include "client/match/rules/recording_lines.h"

namespace boomgrid::rules {

// An empty watcher digest never agrees; a watcher digest with no players' digests beside it does,
// since there is none to differ.
bool ReplayedPoint::agrees() const {
  return !replay.empty() && std::all_of(players.begin(), players.end(), [&](const std::string& p) { return p == replay; });
}

ReplayResult replay_recording(std::string_view recording, const WatchedMatchRules& rules) {
  ReplayResult result;
  // Departures change nothing the digest covers; an arrival clears the
  // slot's old death, as a player's game does.
  std::vector<RecordedLine> lines = read_recording_lines(recording);
  std::erase_if(lines, [](const RecordedLine& line) { return line.kind == RecordedLine::Kind::departure; });
  const auto is_room_line = [](const RecordedLine& line) { return line.kind == RecordedLine::Kind::room_line; };
  const auto first = std::find_if(lines.begin(), lines.end(), is_room_line);
  if (first == lines.end()) return result;
  const auto final_line = std::find_if(lines.rbegin(), lines.rend(), is_room_line);
  MatchWatcher watcher(rules);
  size_t next = 0;
  // The clock runs on past the last room line, which leaves the watcher time to settle digest
  // points near the end.
  const int64_t last = final_line->ms + digest_settle_ms + match_step_ms;
  for (int64_t tms = first->ms; tms <= last; tms += match_step_ms) {
    // With a first room line at 1000 and steps of 50 ms, a line recorded at 1020 is handed over at
    // tick 1050.
    for (; next < lines.size() && lines[next].ms <= tms; ++next) {
      if (lines[next].kind == RecordedLine::Kind::arrival) {
        watcher.player_arrived(lines[next].slot);
        continue;
      }
      watcher.receive(lines[next].line);
      ++result.lines;
    }
    watcher.step(tms);
  }
  std::set<int64_t> points;
  for (const auto& [point, digest] : watcher.own_digests()) points.insert(point);
  for (const auto& [point, by_player] : watcher.players_digests()) points.insert(point);
  for (int64_t point : points) {
    ReplayedPoint replayed{point, {}, {}, {}};
    if (auto own = watcher.own_digests().find(point); own != watcher.own_digests().end()) replayed.replay = own->second;
    if (auto sent = watcher.players_digests().find(point); sent != watcher.players_digests().end()) {
      for (const auto& [id, hex] : sent->second) {
        replayed.player_ids.push_back(id);
        replayed.players.push_back(hex);
      }
      // Points come in ascending order, so the last one that has both a watcher's and a player's
      // digest is the one that stays.
      if (!replayed.replay.empty()) result.final_digest = replayed.replay;
    }
    result.points.push_back(std::move(replayed));
  }
  return result;
}

}  // namespace boomgrid::rules
