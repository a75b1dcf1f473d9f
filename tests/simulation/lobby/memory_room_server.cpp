/*
 * Runs a room core behind a loopback acceptor so games can talk to it over real sockets while time
 * comes from the event loop's clock. Bytes read from a socket go to the core at once or through a
 * jitter timer. What the core sends comes back through the outlet calls, waits on a delivery
 * timer, joins the connection's queue and is written one chunk at a time. Players without a socket
 * skip the timers and the queue: their lines enter the core directly and their answers pile up in
 * a string. Handlers look connections up by id again when they run, since one may have gone in
 * between.
 */
#include "tests/simulation/lobby/memory_room_server.h"

#include <algorithm>

#include <asio/write.hpp>

namespace boomgrid::lobby_testing {
namespace {

constexpr int64_t tick_interval_ms = 20;

room::RoomSettings memory_settings(int64_t idle_timeout_ms) {
  room::RoomSettings settings;
  settings.idle_timeout_ms = idle_timeout_ms;
  return settings;
}

}  // namespace

MemoryRoomServer::MemoryRoomServer(EventLoop& loop, int64_t answer_delay_ms, bool silent, int64_t idle_timeout_ms)
    : loop_(loop),
      delay_ms_(answer_delay_ms),
      silent_(silent),
      acceptor_(loop.io(), asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
      core_(memory_settings(idle_timeout_ms), *this, [this](std::string_view line) { log_.emplace_back(line); }) {
  // The acceptor was bound to port 0, so the system picked a free port; it is known only after the
  // bind.
  port_ = acceptor_.local_endpoint().port();
  accept();
  // Callbacks hold a weak pointer to alive_ and test it before touching any member, because the
  // loop can run them after this object is destroyed.
  tick_timer_ = loop_.add_timer(tick_interval_ms, true, [this, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.expired()) core_.on_tick(loop_.now_ms());
  });
}

// Only the tick timer is cancelled. Delivery and arrival timers, and socket operations aborted by
// these closes, may still call back later; they find alive_ expired and return.
MemoryRoomServer::~MemoryRoomServer() {
  loop_.cancel_timer(tick_timer_);
  asio::error_code ignored;
  acceptor_.close(ignored);
  for (auto& [id, connection] : connections_) connection->socket.close(ignored);
  for (auto& socket : silent_sockets_) socket->close(ignored);
}

room::ConnectionId MemoryRoomServer::seat_direct() {
  const room::ConnectionId id = next_direct_id_++;
  // The entry must exist before on_connect, as send() and close() recognise a direct player by it.
  direct_[id];
  core_.on_connect(id, "192.0.2.9", loop_.now_ms());
  return id;
}

void MemoryRoomServer::send_direct(room::ConnectionId id, std::string_view line) {
  core_.on_bytes(id, std::string(line) + "\n", loop_.now_ms());
}

room::ConnectionId MemoryRoomServer::create_room(std::string_view arguments, std::string_view user_name) {
  const room::ConnectionId id = seat_direct();
  // Creators all go by user 900, below the numbers from 901 that enter_room hands out, so a
  // creator never clashes with those entering.
  send_direct(id, "C " + std::string(arguments) + " 900 " + std::string(user_name));
  return id;
}

room::ConnectionId MemoryRoomServer::enter_room(int64_t room_id, std::string_view user_name) {
  const room::ConnectionId id = seat_direct();
  // The first entry, into room 2 with the default name, sends "2 901 Guest"; the next user is 902.
  send_direct(id, std::to_string(room_id) + " " + std::to_string(next_direct_user_id_++) + " " +
                      std::string(user_name));
  return id;
}

void MemoryRoomServer::accept() {
  acceptor_.async_accept([this, alive = std::weak_ptr<int>(alive_)](const asio::error_code& ec,
                                                                     asio::ip::tcp::socket socket) {
    // An error ends the accepting for good, which includes the abort when the acceptor is closed.
    if (alive.expired() || ec) return;
    ++accepted_;
    if (silent_) {
      // The socket is kept because destroying it would close the connection, and the game would
      // see an end instead of silence.
      silent_sockets_.push_back(std::make_unique<asio::ip::tcp::socket>(std::move(socket)));
    } else {
      const room::ConnectionId id = next_id_++;
      // Small answers go out at once, as the real server's do; held back
      // for an acknowledgement they would arrive in real time while the
      // manual clock runs ahead.
      asio::error_code ignored;
      socket.set_option(asio::ip::tcp::no_delay(true), ignored);
      connections_.emplace(id, std::make_unique<Connection>(std::move(socket)));
      core_.on_connect(id, "127.0.0.1", loop_.now_ms());
      read(id);
    }
    accept();
  });
}

void MemoryRoomServer::read(room::ConnectionId id) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& connection = *found->second;
  connection.socket.async_read_some(
      asio::buffer(connection.buffer),
      [this, id, alive = std::weak_ptr<int>(alive_)](const asio::error_code& ec, size_t bytes) {
        if (alive.expired()) return;
        auto known = connections_.find(id);
        if (known == connections_.end()) return;
        if (inbound_jitter_ms_ > 0) {
          // The bytes are copied because the next read reuses the buffer before they are due. A
          // read error travels as an empty closing arrival, so it stays behind the data read
          // earlier.
          arrive(id, ec ? std::string() : std::string(known->second->buffer.data(), bytes), bool(ec));
          if (!ec) read(id);
          return;
        }
        if (ec) return drop(id, true);
        const std::string_view read_bytes(known->second->buffer.data(), bytes);
        if (before_game_bytes) before_game_bytes(read_bytes);
        core_.on_bytes(id, read_bytes, loop_.now_ms());
        read(id);
      });
}

void MemoryRoomServer::send(room::ConnectionId id, std::string_view bytes) {
  if (auto direct = direct_.find(id); direct != direct_.end()) {
    direct->second.append(bytes);
    return;
  }
  if (bytes.starts_with("RI D2") && room_list_answer_ == RoomListAnswer::close) return deliver(id, std::string(), true);
  // The line is 6 characters of prefix, 1,048,640 of filler and a line feed: 1,048,647 bytes in
  // all.
  if (bytes.starts_with("RI D2") && room_list_answer_ == RoomListAnswer::overlong_line)
    return deliver(id, "RI D2 " + std::string((1u << 20) + 64, 'x') + "\n", false);
  deliver(id, std::string(bytes), false);
}

void MemoryRoomServer::close(room::ConnectionId id) {
  if (direct_.contains(id)) return;
  deliver(id, std::string(), true);
}

// What the core says reaches the wire after the server's answer time.
void MemoryRoomServer::set_jitter(int64_t jitter_ms, uint32_t seed) {
  jitter_ms_ = jitter_ms;
  jitter_source_.seed(seed);
}

void MemoryRoomServer::set_inbound_jitter(int64_t jitter_ms, uint32_t seed) {
  inbound_jitter_ms_ = jitter_ms;
  inbound_source_.seed(seed);
}

// Bytes read from a game (or its close) reach the core once their drawn
// delay has passed, never before what the game wrote earlier; a connection
// the core has ended meanwhile takes nothing more.
void MemoryRoomServer::arrive(room::ConnectionId id, std::string bytes, bool closed) {
  const int64_t now = loop_.now_ms();
  int64_t& last = last_arrival_[id];
  // With a jitter of 50, a read at 100 drawing 40 is due at 140; one at 110 drawing 5 would be due
  // at 115 and is raised to 140.
  last = std::max(last, now + std::uniform_int_distribution<int64_t>(0, inbound_jitter_ms_)(inbound_source_));
  loop_.add_timer(last - now, false, [this, id, bytes = std::move(bytes), closed,
                                      alive = std::weak_ptr<int>(alive_)] {
    if (alive.expired() || !connections_.contains(id)) return;
    if (closed) return drop(id, true);
    if (before_game_bytes) before_game_bytes(bytes);
    core_.on_bytes(id, bytes, loop_.now_ms());
  });
}

void MemoryRoomServer::deliver(room::ConnectionId id, std::string bytes, bool then_close) {
  int64_t delay = delay_ms_;
  if (jitter_ms_ > 0) {
    const int64_t now = loop_.now_ms();
    const int64_t drawn = std::uniform_int_distribution<int64_t>(0, jitter_ms_)(jitter_source_);
    int64_t& last = last_delivery_[id];
    // With a delay of 40, an answer at 1000 drawing 15 is due at 1055. One at 1010 drawing 0 would
    // be due at 1050, so it is raised to 1055 and waits 45.
    last = std::max(last, now + delay_ms_ + drawn);
    delay = last - now;
  }
  loop_.add_timer(delay, false, [this, id, bytes = std::move(bytes), then_close,
                                     alive = std::weak_ptr<int>(alive_)]() mutable {
    if (alive.expired()) return;
    auto found = connections_.find(id);
    if (found == connections_.end()) return;
    found->second->queued += bytes;
    if (then_close) found->second->close_when_written = true;
    flush(id);
  });
}

void MemoryRoomServer::flush(room::ConnectionId id) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& connection = *found->second;
  // One write at a time keeps the chunks from interleaving; the running write's handler calls
  // flush again for whatever was queued meanwhile.
  if (connection.writing) return;
  if (connection.queued.empty()) {
    // The close waits until the queue is empty, so earlier answers still go out. The core gets no
    // on_close for it.
    if (connection.close_when_written) drop(id, false);
    return;
  }
  connection.writing = true;
  // The handler shares ownership of the chunk, as asio needs the bytes to stay in place until the
  // write completes. Clearing the moved-from queue makes it surely empty, so nothing is sent
  // twice.
  auto chunk = std::make_shared<std::string>(std::move(connection.queued));
  connection.queued.clear();
  asio::async_write(connection.socket, asio::buffer(*chunk),
                    [this, id, chunk, alive = std::weak_ptr<int>(alive_)](const asio::error_code& ec, size_t) {
                      if (alive.expired()) return;
                      auto known = connections_.find(id);
                      if (known == connections_.end()) return;
                      known->second->writing = false;
                      if (ec) return drop(id, true);
                      flush(id);
                    });
}

// Safe to call again for the same id: the second call finds nothing, so the core hears of a close
// at most once. The entry is erased before the core is told, so anything it sends to this id in
// reply is discarded when its timer fires.
void MemoryRoomServer::drop(room::ConnectionId id, bool tell_core) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  asio::error_code ignored;
  found->second->socket.close(ignored);
  connections_.erase(found);
  if (tell_core) core_.on_close(id, loop_.now_ms());
}

}  // namespace boomgrid::lobby_testing
