#pragma once
// The room's referee of match digests. Every client of a match sends the
// digest of its match at the same points of the shared clock (pl<N>digest,
// common/digest_point.h); a client whose digest differs from the others' has
// a match of its own, which is worth a log line when a match is to be
// explained. The referee only compares: it changes nothing that is relayed.
// Its memory is bounded: a few open points of one report per slot each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/digest_point.h"
#include "server/room/line_service.h"

namespace boomgrid::room {

struct DigestVerdict {
  int64_t point = 0;
  bool majority = true;         // false: no digest held by more than half of the reports
  std::vector<int> odd_slots;   // with a majority, the slots that differ from it; without, every slot
};

class DigestReferee {
 public:
  // Points still waiting for reports; a newer one past this decides the oldest.
  static constexpr std::size_t open_point_limit = 4;
  // A point is decided this long after its first report, whoever is missing.
  static constexpr Millis report_wait_ms = 5'000;

  // The report of the player in `slot` (its first for a point counts);
  // `seated` is the room's player count. Decided points go to `verdicts`
  // (only those where some slot differs).
  void report(int slot, const DigestPoint& digest, int seated, Millis now, std::vector<DigestVerdict>& verdicts);
  // Decides the points whose wait is over or whose seated players have all reported.
  void settle(int seated, Millis now, std::vector<DigestVerdict>& verdicts);
  [[nodiscard]] bool has_open_points() const { return !open_.empty(); }

 private:
  struct Report {
    int slot = 0;
    std::string hex;
  };
  struct OpenPoint {
    int64_t point = 0;
    Millis first_at = 0;
    std::vector<Report> reports;
  };
  void decide(std::size_t index, std::vector<DigestVerdict>& verdicts);

  std::vector<OpenPoint> open_;  // oldest first
  int64_t decided_up_to_ = -1;   // reports for this point or older come too late
};

}  // namespace boomgrid::room
