#pragma once
// Production front of a LineService: accepts TCP connections on one Asio
// io_context (one thread), feeds the service bytes and ticks, and writes what
// the service sends. Writes are gathered per connection and flushed once per
// round of the loop, so a receiver of many lines in one round costs one
// system call. Each connection's queue is capped: a peer that stops reading
// is dropped instead of growing the server, and the others are not held up.
#include <asio.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/room/line_service.h"
#include "server/room/room_core.h"
#include "server/room/room_settings.h"

namespace boomgrid::room {

class AsioFront final : public Outlet {
 public:
  AsioFront(asio::io_context& io, FrontSettings settings, LogSink log = {});
  ~AsioFront() override;
  AsioFront(const AsioFront&) = delete;
  AsioFront& operator=(const AsioFront&) = delete;

  // The service is made after the front (it needs the front as its outlet).
  void attach(LineService& service) { service_ = &service; }

  // Binds and starts accepting and ticking. Port 0 takes a free port; the
  // bound endpoint is returned.
  asio::ip::tcp::endpoint listen(const asio::ip::tcp::endpoint& endpoint);

  // Stops accepting and drops every connection without telling the service.
  void stop();

  void send(ConnectionId id, std::string_view bytes) override;
  void close(ConnectionId id) override;

  [[nodiscard]] std::size_t connection_count() const { return connections_.size(); }

 private:
  struct Connection;
  using ConnectionPtr = std::shared_ptr<Connection>;

  void accept_next();
  void on_accepted(asio::ip::tcp::socket socket);
  void read_next(const ConnectionPtr& connection);
  void mark_dirty(const ConnectionPtr& connection);
  void flush();
  void write_or_finish(const ConnectionPtr& connection);
  void start_write(const ConnectionPtr& connection);
  void shut_down_after_flush(const ConnectionPtr& connection);
  void finish(const ConnectionPtr& connection);
  // Tears a connection down on the front's own account (peer gone, write
  // failed, queue over its cap) and tells the service, unless the service had
  // already asked to close it.
  void drop(const ConnectionPtr& connection, bool inside_service);
  void schedule_tick();
  [[nodiscard]] static Millis now();
  void log(const std::string& line) const;

  asio::io_context& io_;
  FrontSettings settings_;
  LogSink log_;
  LineService* service_ = nullptr;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer tick_timer_;
  asio::steady_timer accept_retry_timer_;
  std::unordered_map<ConnectionId, ConnectionPtr> connections_;
  std::vector<ConnectionPtr> dirty_;
  bool flush_posted_ = false;
  bool stopped_ = false;
  ConnectionId next_id_ = 1;
};

}  // namespace boomgrid::room
