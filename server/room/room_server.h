#pragma once
// A whole room server in one object: io_context, Asio front and core. The
// program runs it on its main thread; the game's embedded default runs one on
// a thread of its own beside its web service.
#include <asio.hpp>
#include <atomic>
#include <memory>
#include <thread>

#include "server/room/asio_front.h"
#include "server/room/room_core.h"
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

  // Serves on the calling thread until stop().
  void run();
  // Serves on a thread of its own until stop() or destruction.
  void start_thread();
  // Safe from any thread, also from inside the loop.
  void stop();

  // Counts as the loop sees them; from another thread it waits for the loop
  // (at most 2 s).
  [[nodiscard]] RoomStatus status();

  [[nodiscard]] asio::io_context& io() { return io_; }

 private:
  ServerConfig config_;
  LogSink log_;
  asio::io_context io_{1};
  AsioFront front_;
  RoomCore core_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace boomgrid::room
