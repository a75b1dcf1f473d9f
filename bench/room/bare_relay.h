#pragma once
// The ceiling for the room server benchmark: the same fan-out through the same
// Asio front, with no protocol work. A connection's first line "G <n>" puts it
// in group n; after that a line starting with "/W" comes back to its sender
// and every other line goes to the rest of the group. No envelope, no checks,
// no clock.
#include <string>
#include <unordered_map>
#include <vector>

#include "common/line_framing.h"
#include "server/room/line_service.h"

namespace boomgrid::room::bench {

class BareRelay final : public LineService {
 public:
  explicit BareRelay(Outlet& outlet) : outlet_(outlet) {}

  void on_connect(ConnectionId id, std::string_view address, Millis now) override;
  void on_bytes(ConnectionId id, std::string_view bytes, Millis now) override;
  void on_close(ConnectionId id, Millis now) override;
  void on_tick(Millis) override {}

 private:
  struct Member {
    LineFramer framer{4096};
    long group = -1;
  };
  void handle_line(ConnectionId id, Member& member, std::string_view line);

  Outlet& outlet_;
  std::unordered_map<ConnectionId, Member> members_;
  std::unordered_map<long, std::vector<ConnectionId>> groups_;
  std::string buffer_;
};

}  // namespace boomgrid::room::bench
