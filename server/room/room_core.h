#pragma once
// The room server's protocol core: rooms, slots, requests, relaying, whispers,
// the shared clock, the hash envelope and the limits. It never touches a
// socket or a clock; a front feeds it connections, bytes and time, and it
// answers through an Outlet. Several cores may live in one process (the
// client's simulation tests run three).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <string_view>

#include "server/room/line_service.h"
#include "server/room/room_recording.h"
#include "server/room/room_settings.h"

namespace boomgrid::room {

namespace detail {
class RoomEngine;
}

// Every connection is looked at for its idle limit once in this period, a
// share of them at each tick, so that a tick costs little and the same
// however many connections there are (a pass over thousands of cold clients
// at once stalls the relaying that long): a connection ends at most this long
// after its idle limit.
inline constexpr Millis idle_sweep_interval_ms = 1'000;

struct RoomStatus {
  std::size_t players = 0;      // seated in a room
  std::size_t rooms = 0;
  std::size_t connections = 0;  // seated or not
};

// What the core has counted since it started, for the metrics. Reasons are
// short fixed names ("idle", "line_rate", "draining", ...).
struct RoomCounters {
  std::uint64_t lines_in = 0;                          // complete lines received
  std::map<std::string, std::uint64_t> refusals;       // requests or connections refused, by reason
  std::map<std::string, std::uint64_t> dropped_lines;  // lines not relayed (failed envelope or sender check)
};

// Receives one finished log line (no line feed). Lines never hold the salt.
using LogSink = std::function<void(std::string_view)>;

class RoomCore final : public LineService {
 public:
  RoomCore(RoomSettings settings, Outlet& outlet, LogSink log = {});
  ~RoomCore() override;
  RoomCore(const RoomCore&) = delete;
  RoomCore& operator=(const RoomCore&) = delete;

  void on_connect(ConnectionId id, std::string_view address, Millis now) override;
  void on_bytes(ConnectionId id, std::string_view bytes, Millis now) override;
  void on_arrivals(std::span<const Arrival> arrivals, Millis now) override;
  void on_close(ConnectionId id, Millis now) override;
  void on_tick(Millis now) override;

  [[nodiscard]] RoomStatus status() const;
  [[nodiscard]] const RoomCounters& counters() const;

  // Shutting down: new rooms and entries into rooms are refused from now on
  // (a player returning to the slot they left may still go back); the rooms
  // there are play on.
  void begin_drain();

  // Every room's relayed lines, arrivals, departures and end go to
  // `recording` from now on (nullptr: none). It must outlive the core.
  void set_recording(RoomRecording* recording);

 private:
  std::unique_ptr<detail::RoomEngine> engine_;
};

}  // namespace boomgrid::room
