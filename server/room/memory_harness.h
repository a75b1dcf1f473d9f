#pragma once
// Runs a RoomCore without sockets: clients are ids, their bytes go straight
// into the core, and what the core sends waits in a per-client inbox. Time is
// a manual clock that only moves when told, so idle limits and the shared
// clock can be tested in microseconds. Several harnesses (several room
// servers) can be moved in step with advance_to.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/room/room_core.h"

namespace boomgrid::room {

class MemoryHarness {
 public:
  explicit MemoryHarness(RoomSettings settings = {}, Millis start = 1'000'000, Millis tick_step = 10);
  MemoryHarness(const MemoryHarness&) = delete;
  MemoryHarness& operator=(const MemoryHarness&) = delete;

  // A client opens a connection; the server greets it at once.
  [[nodiscard]] ConnectionId connect(std::string_view address = "192.0.2.1");
  void send(ConnectionId id, std::string_view bytes);
  void send_line(ConnectionId id, std::string_view line);  // adds the line feed
  // Bytes of several clients read in one round of a front's loop, handed to
  // the core together (one arrival per client at most, as a front reads).
  void send_together(std::span<const Arrival> arrivals);
  // The client closes. Ignored once either side has closed.
  void close(ConnectionId id);

  // Moves the clock forward, ticking the core every tick_step on the way.
  void advance(Millis ms);
  void advance_to(Millis time);
  [[nodiscard]] Millis now() const { return now_; }

  // What the server sent since the last take.
  [[nodiscard]] std::string take_bytes(ConnectionId id);
  [[nodiscard]] std::vector<std::string> take_lines(ConnectionId id);
  // The server asked to close this connection (after its last bytes).
  [[nodiscard]] bool closed_by_server(ConnectionId id) const;

  [[nodiscard]] RoomCore& core() { return core_; }
  [[nodiscard]] const std::vector<std::string>& log_lines() const { return log_; }

 private:
  struct Peer {
    std::string inbox;
    bool server_closed = false;
    bool client_closed = false;
  };

  class Inboxes final : public Outlet {
   public:
    void send(ConnectionId id, std::string_view bytes) override;
    void close(ConnectionId id) override;
    std::unordered_map<ConnectionId, Peer> peers;
  };

  [[nodiscard]] bool accepts_from_client(ConnectionId id) const;

  std::vector<std::string> log_;
  Inboxes inboxes_;
  Millis now_;
  Millis tick_step_;
  ConnectionId next_id_ = 1;
  RoomCore core_;
};

}  // namespace boomgrid::room
