#pragma once
// Token bucket for lines per connection: `burst` lines at once, refilled at
// `per_second`. Lines are counted when the core reads them, so a burst that
// queued in the kernel while the server was busy passes as long as it stays
// within `burst`.
#include <algorithm>

#include "server/room/line_service.h"

namespace boomgrid::room {

class LineRate {
 public:
  LineRate(double per_second, double burst, Millis now)
      : per_ms_(per_second / 1000.0), burst_(burst), tokens_(burst), last_(now) {}

  [[nodiscard]] bool take(Millis now) {
    if (now > last_) {
      tokens_ = std::min(burst_, tokens_ + static_cast<double>(now - last_) * per_ms_);
      last_ = now;
    }
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  double per_ms_;
  double burst_;
  double tokens_;
  Millis last_;
};

}  // namespace boomgrid::room
