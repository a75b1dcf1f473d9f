#pragma once
// A whole room server in one object: io_context, Asio front and core, the
// admin listener and the drain on shutdown. The program runs it on its main
// thread; the game's embedded default runs one on a thread of its own beside
// its web service.
#include <asio.hpp>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "server/room/admin_listener.h"
#include "server/room/asio_front.h"
#include "server/room/counting_outlet.h"
#include "server/room/room_core.h"
#include "server/room/room_recorder.h"
#include "server/room/room_settings.h"

namespace boomgrid::room {

class RoomServer {
 public:
  explicit RoomServer(const ServerConfig& config, LogSink log = {});
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds config.listen (port 0 takes a free port) and returns the endpoint
  // bound. Throws std::runtime_error on a bad address or a failed bind.
  asio::ip::tcp::endpoint listen();
  // Binds the admin listener (/health, /ready, /metrics) when
  // operation.admin_listen is set; nullopt when it is off. Throws like listen().
  std::optional<asio::ip::tcp::endpoint> listen_admin();

  // Serves on the calling thread until stop().
  void run();
  // Serves on a thread of its own until stop() or destruction.
  void start_thread();
  // Safe from any thread, also from inside the loop.
  void stop();

  // Shutting down gently, from the loop thread: no new connections, rooms or
  // entries; the rooms play on until the last one has ended or
  // operation.drain_timeout_ms has passed, then the server stops. Each step
  // is logged.
  void drain();

  // Counts as the loop sees them; from another thread it waits for the loop
  // (at most 2 s).
  [[nodiscard]] RoomStatus status();

  // The Prometheus text of /metrics; on the loop thread.
  [[nodiscard]] std::string metrics_text() const;

  [[nodiscard]] asio::io_context& io() { return io_; }

 private:
  using Steady = std::chrono::steady_clock;
  [[nodiscard]] AdminAnswer admin_answer(std::string_view path, const asio::ip::address& caller) const;
  void watch_drain();
  void measure_lag();
  [[nodiscard]] double lag_seconds() const;
  void log(const std::string& line) const;

  ServerConfig config_;
  LogSink log_;
  asio::io_context io_{1};
  AsioFront front_;
  CountingOutlet counting_;
  RoomCore core_;
  std::unique_ptr<RoomRecorder> recorder_;  // with operation.record_dir
  AdminListener admin_;
  asio::steady_timer drain_timer_;
  asio::steady_timer lag_timer_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  bool draining_ = false;
  Steady::time_point drain_began_;
  Steady::duration lag_window_max_{};     // largest lag of this window and the one before
  Steady::duration lag_previous_max_{};
  Steady::time_point lag_window_began_;
};

}  // namespace boomgrid::room
