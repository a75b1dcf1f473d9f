#pragma once
// Production front of a LineService: accepts TCP connections on one Asio
// io_context (one thread), feeds the service bytes and ticks, and writes what
// the service sends.
//
// The fan-out is where a room server spends its time, so it is kept cheap:
// - the connections' sockets sit in an epoll set of the front's own, and the
//   loop (run) sleeps on that set alone: one epoll_wait per round serves every
//   connection that is ready. The io_context (accepting, timers, the admin
//   listener, signals, work posted from other threads) is polled once per
//   tick, so its handlers run at most one tick late; watching it as one more
//   descriptor of Asio's own would cost a second epoll_wait and a re-arming
//   epoll_ctl in every round;
// - reads land in one buffer shared by every connection (the service keeps
//   only an unfinished line), so an idle connection holds no read buffer;
//   a round's reads go to the service together, which checks their lines'
//   envelopes side by side;
// - every line sent during one round of the loop is copied once into the
//   round's buffer; its receivers hold only the place of it there, so a line
//   sent to three players is one copy, not three;
// - after the round, each receiver's lines leave in one write (a few short
//   pieces joined into one stretch first, long or many ones gathered);
//   only what the kernel would not take yet is copied into the receiver's
//   own backlog, which is given back once it has drained;
// - the tick runs after the round's writes, so its work never holds them up;
// - connections live in a table indexed by the low half of their id.
// Each connection's queue is capped: a peer that stops reading is dropped
// instead of growing the server, and the others are not held up.
#include <asio.hpp>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/uio.h>

#include "server/room/line_service.h"
#include "server/room/room_core.h"
#include "server/room/room_settings.h"
#include "server/room/slice_list.h"

namespace boomgrid::room {

class AsioFront final : public Outlet {
 public:
  AsioFront(asio::io_context& io, FrontSettings settings, LogSink log = {});
  ~AsioFront() override;
  AsioFront(const AsioFront&) = delete;
  AsioFront& operator=(const AsioFront&) = delete;

  // The service is made after the front (it needs the front as its outlet).
  void attach(LineService& service) { service_ = &service; }

  // Binds and starts accepting. Port 0 takes a free port; the bound endpoint
  // is returned.
  asio::ip::tcp::endpoint listen(const asio::ip::tcp::endpoint& endpoint);

  // The loop: serves connections and ticks, and polls the io_context once per
  // tick, until the io_context is stopped (keep work on it meanwhile, or it
  // stops by itself once it has nothing to do).
  void run();

  // The largest lateness of a tick since the last call, and starts again.
  [[nodiscard]] Millis take_largest_tick_lag();

  // Stops accepting and drops every connection without telling the service.
  void stop();
  // Stops accepting new connections; the open ones go on.
  void stop_accepting();

  void send(ConnectionId id, std::string_view bytes) override;
  void send_to_each(std::span<const ConnectionId> ids, std::string_view bytes) override;
  void close(ConnectionId id) override;

  [[nodiscard]] std::size_t connection_count() const { return open_count_; }
  // Connections dropped because their write queue went over its cap.
  [[nodiscard]] std::uint64_t queues_dropped() const { return queues_dropped_; }

 private:
  struct Connection;
  using Slice = RoundSlice;

  void accept_next();
  void on_accepted(asio::ip::tcp::socket socket);
  [[nodiscard]] Connection* find(ConnectionId id) const;
  void prefetch_slot(ConnectionId id) const;
  [[nodiscard]] std::uint32_t copy_into_round(std::string_view bytes);
  void queue(Connection& connection, Slice slice);
  void serve_ready(int timeout_ms);
  void run_tick_if_due();
  void read_ready(Connection& connection, Millis at);
  void hand_over_reads(Millis at);
  void watch(const Connection& connection, bool writable);
  void mark_dirty(Connection& connection);
  void flush();
  void write_round(Connection& connection);
  [[nodiscard]] ssize_t write_gathered(int fd, std::span<const iovec> pieces, std::size_t total);
  void write_backlog(Connection& connection);
  void shut_down_after_flush(Connection& connection);
  void finish(Connection& connection);
  // Tears a connection down on the front's own account (peer gone, write
  // failed, queue over its cap) and tells the service, unless the service had
  // already asked to close it.
  void drop(Connection& connection, bool inside_service);
  void bury_finished();
  [[nodiscard]] static Millis now();
  void log(const std::string& line) const;

  asio::io_context& io_;
  FrontSettings settings_;
  LogSink log_;
  LineService* service_ = nullptr;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer accept_retry_timer_;
  int ready_set_;  // the front's epoll set of connections
  Millis next_tick_at_ = 0;
  Millis largest_tick_lag_ = 0;
  // Slot i holds the connection whose id has i in its low 32 bits; the high
  // bits count the slot's earlier tenants, so an id is never reused.
  std::vector<std::unique_ptr<Connection>> table_;
  std::vector<std::uint32_t> generations_;
  std::vector<std::uint32_t> free_slots_;
  // Finished connections whose socket operations have not all come back yet.
  std::vector<std::unique_ptr<Connection>> finished_;
  std::size_t open_count_ = 0;
  std::vector<Connection*> dirty_;
  std::string round_bytes_;  // every line sent in this round, once
  std::vector<char> read_buffer_;  // this round's reads, one after another
  std::size_t read_used_ = 0;
  std::vector<Arrival> arrivals_;  // what each of them read, for the service
  std::array<char, 4096> staging_{};  // one receiver's pieces joined for one send
  bool stopped_ = false;
  bool accept_failing_ = false;  // the last accept failed: its log line is written once per burst
  std::uint64_t queues_dropped_ = 0;
};

}  // namespace boomgrid::room
