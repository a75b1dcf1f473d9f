/*
 * Gathers the slots' digests per point and, once a point is decided, hands out a verdict if some
 * slot stands apart. Both report and settle lead to decide, which takes the point out of open_ and
 * raises decided_up_to_, so a later report for it is dropped.
 */
#include "server/room/digest_referee.h"

#include <algorithm>

namespace boomgrid::room {

void DigestReferee::report(int slot, const DigestPoint& digest, int seated, Millis now,
                           std::vector<DigestVerdict>& verdicts) {
  if (digest.point <= decided_up_to_) return;
  auto open = std::find_if(open_.begin(), open_.end(), [&](const OpenPoint& p) { return p.point == digest.point; });
  if (open == open_.end()) {
    // Makes room before the insert, so open_ never grows past the limit; index 0 is the lowest
    // point because inserts keep the order by point.
    if (open_.size() == open_point_limit) decide(0, verdicts);
    const auto later = std::find_if(open_.begin(), open_.end(), [&](const OpenPoint& p) { return p.point > digest.point; });
    open = open_.insert(later, OpenPoint{digest.point, now, {}});
  }
  const bool reported = std::any_of(open->reports.begin(), open->reports.end(), [&](const Report& r) { return r.slot == slot; });
  if (!reported) open->reports.push_back({slot, digest.hex});
  settle(seated, now, verdicts);
}

void DigestReferee::settle(int seated, Millis now, std::vector<DigestVerdict>& verdicts) {
  for (std::size_t i = 0; i < open_.size();) {
    const OpenPoint& open = open_[i];
    if (static_cast<int>(open.reports.size()) >= seated || now - open.first_at >= report_wait_ms) {
      // decide erases entry i, so the next one moves into its place and i must stay; `open` must
      // not be used after this call.
      decide(i, verdicts);
    } else {
      ++i;
    }
  }
}

void DigestReferee::decide(std::size_t index, std::vector<DigestVerdict>& verdicts) {
  OpenPoint open = std::move(open_[index]);
  open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
  decided_up_to_ = std::max(decided_up_to_, open.point);
  if (open.reports.size() < 2) return;
  // The digest most reports hold, if more than half hold it.
  const std::string* leader = nullptr;
  std::size_t leader_count = 0;
  for (const Report& r : open.reports) {
    const auto count = static_cast<std::size_t>(
        std::count_if(open.reports.begin(), open.reports.end(), [&](const Report& other) { return other.hex == r.hex; }));
    if (count > leader_count) {
      leader = &r.hex;
      leader_count = count;
    }
  }
  // Strictly more than half: 3 of 4 gives 6 > 4, a majority, while 2 against 2 gives 4 > 4, none,
  // and all four slots are listed.
  DigestVerdict verdict{open.point, leader_count * 2 > open.reports.size(), {}};
  for (const Report& r : open.reports)
    if (!verdict.majority || r.hex != *leader) verdict.odd_slots.push_back(r.slot);
  if (verdict.odd_slots.empty()) return;
  std::sort(verdict.odd_slots.begin(), verdict.odd_slots.end());
  verdicts.push_back(std::move(verdict));
}

}  // namespace boomgrid::room
