#pragma once
// A room server's protocol core in memory, reached by the game over real
// loopback TCP on the game's own loop and manual clock. Everything the core
// sends reaches the socket after a fixed delay of the loop's clock, so each
// server has the answer time a test gives it; a silent server accepts
// connections and never says anything. Players without a socket can be
// seated directly, so a test can fill the list with rooms.
#include <asio/ip/tcp.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "client/platform/event_loop.h"
#include "server/room/room_core.h"

namespace boomgrid::lobby_testing {

class MemoryRoomServer final : public room::Outlet {
 public:
  // Directly seated players send nothing, so by default a connection may be
  // silent for ten minutes; a test of the idle limit gives the real one.
  static constexpr int64_t default_idle_timeout_ms = 600'000;
  MemoryRoomServer(EventLoop& loop, int64_t answer_delay_ms, bool silent = false,
                   int64_t idle_timeout_ms = default_idle_timeout_ms);

  // From now on each delivery waits a further 0..jitter_ms, drawn from a
  // source seeded with `seed`; deliveries to one connection keep their
  // order, as TCP keeps it.
  void set_jitter(int64_t jitter_ms, uint32_t seed);
  // The same on the way in: what a game writes reaches the core after a
  // further 0..jitter_ms, in the order written, and so does its close.
  void set_inbound_jitter(int64_t jitter_ms, uint32_t seed);
  // From now on every delivery waits `delay_ms` before its jitter.
  void set_delay(int64_t delay_ms) { delay_ms_ = delay_ms; }
  ~MemoryRoomServer() override;
  MemoryRoomServer(const MemoryRoomServer&) = delete;
  MemoryRoomServer& operator=(const MemoryRoomServer&) = delete;

  [[nodiscard]] uint16_t port() const { return port_; }
  [[nodiscard]] room::RoomStatus status() const { return core_.status(); }
  // The core's rooms are recorded there from now on (nullptr: no more).
  void set_recording(room::RoomRecording* recording) { core_.set_recording(recording); }

  // A player without a socket: its lines go straight into the core and what
  // the core answers is kept for the test.
  [[nodiscard]] room::ConnectionId seat_direct();
  void send_direct(room::ConnectionId id, std::string_view line);  // adds the line feed
  [[nodiscard]] const std::string& direct_received(room::ConnectionId id) { return direct_[id]; }

  // Creates a room with these creation arguments (already encoded) as a
  // direct player, who stays in it; gives the player's connection.
  room::ConnectionId create_room(std::string_view arguments, std::string_view user_name = "Host");
  // A direct player, a user of its own, enters room `room_id`.
  room::ConnectionId enter_room(int64_t room_id, std::string_view user_name = "Guest");

  // How this server answers a room list request over TCP: as the core does,
  // by closing the connection instead, or with a line longer than the game
  // reads (a server gone wrong, which the real one never is).
  enum class RoomListAnswer { list, close, overlong_line };
  void answer_room_lists_with(RoomListAnswer answer) { room_list_answer_ = answer; }

  // Runs with what a game sent over TCP just before the core reads it, so a
  // test can change the rooms at the moment a request comes in.
  std::function<void(std::string_view bytes)> before_game_bytes;

  // What the core logged, oldest first.
  [[nodiscard]] const std::vector<std::string>& log() const { return log_; }

  // Connections accepted over TCP so far.
  [[nodiscard]] int accepted() const { return accepted_; }

 private:
  struct Connection {
    explicit Connection(asio::ip::tcp::socket s) : socket(std::move(s)) {}
    asio::ip::tcp::socket socket;
    std::array<char, 4096> buffer{};
    std::string queued;
    bool writing = false;
    bool close_when_written = false;
  };

  void send(room::ConnectionId id, std::string_view bytes) override;
  void close(room::ConnectionId id) override;

  void accept();
  void read(room::ConnectionId id);
  void deliver(room::ConnectionId id, std::string bytes, bool then_close);
  void flush(room::ConnectionId id);
  void drop(room::ConnectionId id, bool tell_core);
  void arrive(room::ConnectionId id, std::string bytes, bool closed);

  EventLoop& loop_;
  int64_t delay_ms_;
  int64_t jitter_ms_ = 0;
  std::mt19937 jitter_source_;
  std::map<room::ConnectionId, int64_t> last_delivery_;
  int64_t inbound_jitter_ms_ = 0;
  std::mt19937 inbound_source_;
  std::map<room::ConnectionId, int64_t> last_arrival_;
  bool silent_;
  RoomListAnswer room_list_answer_ = RoomListAnswer::list;
  asio::ip::tcp::acceptor acceptor_;
  uint16_t port_ = 0;
  std::vector<std::string> log_;  // before the core, which logs into it
  room::RoomCore core_;
  std::map<room::ConnectionId, std::unique_ptr<Connection>> connections_;
  std::map<room::ConnectionId, std::string> direct_;
  std::vector<std::unique_ptr<asio::ip::tcp::socket>> silent_sockets_;
  room::ConnectionId next_id_ = 1;
  room::ConnectionId next_direct_id_ = 1'000'000;
  // Each direct entry is a user of its own: the core seats a user once per
  // room, so a shared id would turn every entry after the first away.
  int64_t next_direct_user_id_ = 901;
  int accepted_ = 0;
  TimerId tick_timer_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace boomgrid::lobby_testing
