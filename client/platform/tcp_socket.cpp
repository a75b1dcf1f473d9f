/*
 * Runs one TCP connection at a time on the event loop and reports its progress through handlers.
 * Connecting goes through an optional host check, name resolution and the connection attempt, with
 * one timer over both network steps. Once connected, a read is kept pending, while writes gather
 * in a queue that is sent one batch at a time. Every way of ending passes through the same
 * teardown, which raises a generation number. Pending callbacks carry the number they started
 * with, and do nothing if it has moved on or the socket object is gone.
 */
#include "client/platform/tcp_socket.h"

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

namespace boomgrid {

namespace {

// The most one data handler call can receive; a longer message arrives in several pieces.
constexpr size_t kReadBufferBytes = 64 * 1024;

}  // namespace

struct TcpSocket::Asio {
  explicit Asio(asio::io_context& io) : socket(io), resolver(io) {}
  asio::ip::tcp::socket socket;
  asio::ip::tcp::resolver resolver;
  asio::ip::tcp::resolver::results_type endpoints;  // of the connection being made
};

TcpSocket::TcpSocket(EventLoop& loop, TcpSocketOptions options)
    : loop_(loop),
      options_(std::move(options)),
      asio_(std::make_unique<Asio>(loop.io())),
      read_buffer_(std::make_unique<char[]>(kReadBufferBytes)) {
  loop_.add_io_source(this);
}

TcpSocket::~TcpSocket() {
  close();
  loop_.remove_io_source(this);
}

// Tells the loop whether network activity is still expected: throughout a connection attempt, and
// after a write until bytes arrive or the deadline passes.
bool TcpSocket::io_outstanding() const {
  if (state_ == State::connecting) return true;
  return awaiting_answer_ && std::chrono::steady_clock::now() < answer_deadline_;
}

// Calls a handler with the socket's safety rules: the handler is copied (it
// may reset itself), exceptions are caught by the loop, and the caller must
// check `alive`/generation afterwards because the handler may have closed or
// destroyed this socket.
template <typename Handler, typename... Args>
void TcpSocket::notify(const char* what, const Handler& handler, Args&&... args) {
  auto copy = handler;
  if (!copy) return;
  loop_.guarded(what, [&] { copy(std::forward<Args>(args)...); });
}

void TcpSocket::connect(std::string host, uint16_t port) {
  close();
  // close() returns early on a closed socket without raising the number, so it is raised here to
  // give every attempt its own.
  const uint64_t generation = ++generation_;
  host_ = std::move(host);
  port_ = port;
  state_ = State::connecting;

  if (options_.allow_host && !options_.allow_host(host_, port_)) {
    state_ = State::closed;
    std::string text = "security error: connection to " + host_ + ":" + std::to_string(port_) +
                       " is not allowed";
    // The refusal is posted rather than reported from inside connect(). If another connect() comes
    // first, the number no longer matches and this report is dropped.
    loop_.post([this, alive = std::weak_ptr<int>(alive_), generation, text] {
      if (alive.expired() || generation != generation_) return;
      notify("socket security handler", on_security_error, text);
    });
    return;
  }

  connect_timer_.start(loop_, options_.connect_timeout_ms, false,
                       [this, generation] { on_connect_timeout(generation); });
  asio_->resolver.async_resolve(
      host_, std::to_string(port_),
      [this, alive = std::weak_ptr<int>(alive_), generation](
          const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& endpoints) {
        // Checked before any member is touched, because `this` may already be destroyed.
        if (alive.expired()) return;
        // A late result of an abandoned attempt must not overwrite the endpoints of the current
        // one.
        if (!ec && generation == generation_) asio_->endpoints = endpoints;
        on_resolved(generation, ec ? ec.message() : std::string());
      });
}

void TcpSocket::on_resolved(uint64_t generation, const std::string& error) {
  if (generation != generation_ || state_ != State::connecting) return;
  if (!error.empty()) {
    fail_connect("cannot resolve " + host_ + ": " + error);
    return;
  }
  // Tries the resolved addresses in turn and reports an error only when none of them accepts.
  asio::async_connect(asio_->socket, asio_->endpoints,
                      [this, alive = std::weak_ptr<int>(alive_), generation](
                          const asio::error_code& connect_ec, const asio::ip::tcp::endpoint&) {
                        if (alive.expired()) return;
                        on_connected(generation, connect_ec ? connect_ec.message() : std::string());
                      });
}

void TcpSocket::on_connected(uint64_t generation, const std::string& error) {
  if (generation != generation_ || state_ != State::connecting) return;
  if (!error.empty()) {
    fail_connect("cannot connect to " + host_ + ":" + std::to_string(port_) + ": " + error);
    return;
  }
  connect_timer_.cancel();
  state_ = State::connected;
  asio::error_code ignored;
  // Sends small writes at once instead of holding them back to be merged.
  asio_->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  loop_.note_io_progress();
  // Reading starts before the handler is told, since the handler may close or destroy the socket
  // and nothing here may touch it afterwards.
  read_more();
  notify("socket connect handler", on_connect);
}

void TcpSocket::on_connect_timeout(uint64_t generation) {
  if (generation != generation_ || state_ != State::connecting) return;
  fail_connect("connection to " + host_ + ":" + std::to_string(port_) + " timed out");
}

void TcpSocket::fail_connect(const std::string& text) {
  // Tearing down first means the handler sees a closed socket and can call connect() again
  // straight away.
  drop_connection();
  loop_.note_io_progress();
  notify("socket I/O error handler", on_io_error, text);
}

void TcpSocket::read_more() {
  const uint64_t generation = generation_;
  asio_->socket.async_read_some(
      asio::buffer(read_buffer_.get(), kReadBufferBytes),
      [this, alive = std::weak_ptr<int>(alive_), generation](const asio::error_code& ec,
                                                              size_t bytes) {
        if (alive.expired() || generation != generation_ || state_ != State::connected) return;
        if (ec) {
          lose_connection();
          return;
        }
        awaiting_answer_ = false;
        bytes_read_ += bytes;
        loop_.note_io_progress();
        // The view points into the buffer that the next read overwrites, so a handler that needs
        // the bytes later must copy them.
        notify("socket data handler", on_data, std::string_view(read_buffer_.get(), bytes));
        if (alive.expired() || generation != generation_ || state_ != State::connected) return;
        read_more();
      });
}

bool TcpSocket::write(std::string_view bytes) {
  if (state_ != State::connected) return false;
  // The limit covers waiting and in-flight bytes together, and a write is taken whole or not at
  // all. With a limit of 100, 60 in flight and 30 waiting, 10 more bytes fit but 11 are refused.
  if (queued_.size() + sending_bytes_ + bytes.size() > options_.max_queued_bytes) return false;
  queued_.append(bytes);
  // Further writes do not push the deadline back; it runs from the first write since the last
  // received data.
  if (!awaiting_answer_) {
    awaiting_answer_ = true;
    answer_deadline_ = std::chrono::steady_clock::now() + loop_.options().io_wait_per_step;
  }
  // Only one async_write may run at a time, or their bytes could interleave. What is queued
  // meanwhile goes out as the next batch when this one completes.
  if (!writing_) send_queued();
  return true;
}

void TcpSocket::send_queued() {
  if (queued_.empty()) return;
  // The buffer travels with the operation, so a close that abandons it
  // cannot free bytes asio still points at.
  auto sending = std::make_shared<std::string>(std::move(queued_));
  // A moved-from string has unspecified contents, so it is emptied explicitly.
  queued_.clear();
  sending_bytes_ = sending->size();
  writing_ = true;
  const uint64_t generation = generation_;
  asio::async_write(asio_->socket, asio::buffer(*sending),
                    [this, alive = std::weak_ptr<int>(alive_), generation, sending](
                        const asio::error_code& ec, size_t written) {
                      if (alive.expired() || generation != generation_) return;
                      writing_ = false;
                      sending_bytes_ = 0;
                      bytes_written_ += written;
                      if (ec) {
                        lose_connection();
                        return;
                      }
                      send_queued();
                    });
}

// The connection ended while open: by the peer (end of stream, reset) or by a
// failed read or write. Either way it is gone, which is what on_close means.
void TcpSocket::lose_connection() {
  drop_connection();
  loop_.note_io_progress();
  notify("socket close handler", on_close);
}

void TcpSocket::close() {
  // Closing on purpose does not call on_close.
  if (state_ == State::closed) return;
  drop_connection();
}

void TcpSocket::drop_connection() {
  // The operations cancelled below still complete later with an error. Raising the number first
  // makes their callbacks stale, so they neither report a failure nor disturb a newer connection.
  ++generation_;
  state_ = State::closed;
  connect_timer_.cancel();
  asio_->resolver.cancel();
  asio::error_code ignored;
  asio_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  asio_->socket.close(ignored);
  queued_.clear();
  writing_ = false;
  sending_bytes_ = 0;
  awaiting_answer_ = false;
}

}  // namespace boomgrid
