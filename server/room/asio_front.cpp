#include "server/room/asio_front.h"

#include <array>
#include <chrono>

namespace boomgrid::room {

struct AsioFront::Connection {
  Connection(asio::ip::tcp::socket socket_, ConnectionId id_) : socket(std::move(socket_)), id(id_) {}

  asio::ip::tcp::socket socket;
  ConnectionId id;
  std::array<char, 2048> read_buffer{};
  std::string pending;    // filled by send, waiting for the next flush
  std::string in_flight;  // handed to the socket, not yet confirmed
  std::unique_ptr<asio::steady_timer> linger;
  bool writing = false;
  bool dirty = false;
  bool closing = false;  // the service asked to close: write what is queued, then shut down
  bool dead = false;     // torn down; late completions do nothing
};

namespace {
// Buffers that grew for one big answer (a long room list) give the memory back.
constexpr std::size_t kept_buffer_capacity = 16 * 1024;
}  // namespace

AsioFront::AsioFront(asio::io_context& io, FrontSettings settings, LogSink log)
    : io_(io),
      settings_(settings),
      log_(std::move(log)),
      acceptor_(io),
      tick_timer_(io),
      accept_retry_timer_(io) {}

AsioFront::~AsioFront() { stop(); }

asio::ip::tcp::endpoint AsioFront::listen(const asio::ip::tcp::endpoint& endpoint) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  stopped_ = false;
  accept_next();
  schedule_tick();
  return acceptor_.local_endpoint();
}

void AsioFront::stop() {
  stopped_ = true;
  asio::error_code ignored;
  acceptor_.close(ignored);
  tick_timer_.cancel();
  accept_retry_timer_.cancel();
  for (auto& [id, connection] : connections_) {
    connection->dead = true;
    connection->socket.close(ignored);
  }
  connections_.clear();
  dirty_.clear();
}

void AsioFront::accept_next() {
  acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
    if (stopped_ || error == asio::error::operation_aborted) return;
    if (!error) {
      on_accepted(std::move(socket));
      accept_next();
      return;
    }
    // Out of descriptors: pause accepting instead of spinning on the error.
    log("accept failed: " + error.message());
    accept_retry_timer_.expires_after(std::chrono::milliseconds(100));
    accept_retry_timer_.async_wait([this](const asio::error_code& wait_error) {
      if (!wait_error && !stopped_) accept_next();
    });
  });
}

void AsioFront::on_accepted(asio::ip::tcp::socket socket) {
  asio::error_code error;
  socket.set_option(asio::ip::tcp::no_delay(true), error);
  asio::ip::tcp::endpoint remote = socket.remote_endpoint(error);
  if (error) return;  // the peer is already gone
  auto connection = std::make_shared<Connection>(std::move(socket), next_id_++);
  connections_.emplace(connection->id, connection);
  if (service_ != nullptr) service_->on_connect(connection->id, remote.address().to_string(), now());
  if (!connection->dead) read_next(connection);
}

void AsioFront::read_next(const ConnectionPtr& connection) {
  connection->socket.async_read_some(
      asio::buffer(connection->read_buffer), [this, connection](const asio::error_code& error, std::size_t size) {
        if (connection->dead) return;
        if (error) {
          drop(connection, false);
          return;
        }
        // After the service asked to close, the peer's last bytes are read and
        // thrown away so that our final line is not lost to a reset.
        if (!connection->closing && service_ != nullptr) {
          service_->on_bytes(connection->id, std::string_view(connection->read_buffer.data(), size), now());
        }
        if (!connection->dead) read_next(connection);
      });
}

void AsioFront::send(ConnectionId id, std::string_view bytes) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  const ConnectionPtr& connection = found->second;
  if (connection->dead || connection->closing) return;
  if (connection->pending.size() + connection->in_flight.size() + bytes.size() > settings_.write_queue_limit) {
    log("dropped conn " + std::to_string(id) + ": write queue over limit");
    drop(connection, true);
    return;
  }
  connection->pending.append(bytes);
  mark_dirty(connection);
}

void AsioFront::close(ConnectionId id) {
  auto found = connections_.find(id);
  if (found == connections_.end() || found->second->dead) return;
  found->second->closing = true;
  mark_dirty(found->second);
}

void AsioFront::mark_dirty(const ConnectionPtr& connection) {
  if (!connection->dirty) {
    connection->dirty = true;
    dirty_.push_back(connection);
  }
  if (flush_posted_) return;
  flush_posted_ = true;
  // Runs after the completions that are already due, so everything they send
  // to one receiver leaves in one write.
  asio::post(io_, [this] { flush(); });
}

void AsioFront::flush() {
  flush_posted_ = false;
  std::vector<ConnectionPtr> batch;
  batch.swap(dirty_);
  for (const ConnectionPtr& connection : batch) {
    connection->dirty = false;
    if (!connection->dead) write_or_finish(connection);
  }
}

void AsioFront::write_or_finish(const ConnectionPtr& connection) {
  if (connection->writing) return;
  if (!connection->pending.empty()) {
    start_write(connection);
  } else if (connection->closing) {
    shut_down_after_flush(connection);
  }
}

void AsioFront::start_write(const ConnectionPtr& connection) {
  connection->in_flight.swap(connection->pending);
  connection->writing = true;
  asio::async_write(connection->socket, asio::buffer(connection->in_flight),
                    [this, connection](const asio::error_code& error, std::size_t) {
                      connection->writing = false;
                      if (connection->dead) return;
                      if (error) {
                        drop(connection, false);
                        return;
                      }
                      connection->in_flight.clear();
                      if (connection->in_flight.capacity() > kept_buffer_capacity) connection->in_flight.shrink_to_fit();
                      write_or_finish(connection);
                    });
}

void AsioFront::shut_down_after_flush(const ConnectionPtr& connection) {
  if (connection->linger) return;
  asio::error_code ignored;
  connection->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  connection->linger = std::make_unique<asio::steady_timer>(io_);
  connection->linger->expires_after(std::chrono::milliseconds(settings_.close_linger_ms));
  connection->linger->async_wait([this, connection](const asio::error_code& error) {
    if (!error) finish(connection);
  });
}

void AsioFront::finish(const ConnectionPtr& connection) {
  if (connection->dead) return;
  connection->dead = true;
  asio::error_code ignored;
  if (connection->linger) connection->linger->cancel();
  connection->socket.close(ignored);
  connections_.erase(connection->id);
}

void AsioFront::drop(const ConnectionPtr& connection, bool inside_service) {
  if (connection->dead) return;
  bool service_knows = !connection->closing;
  ConnectionId id = connection->id;
  finish(connection);
  if (!service_knows || service_ == nullptr) return;
  if (inside_service) {
    // The service is in the middle of an event; tell it once that event is done.
    asio::post(io_, [this, id] {
      if (service_ != nullptr) service_->on_close(id, now());
    });
  } else {
    service_->on_close(id, now());
  }
}

void AsioFront::schedule_tick() {
  tick_timer_.expires_after(std::chrono::milliseconds(settings_.tick_interval_ms));
  tick_timer_.async_wait([this](const asio::error_code& error) {
    if (error || stopped_) return;
    if (service_ != nullptr) service_->on_tick(now());
    schedule_tick();
  });
}

Millis AsioFront::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void AsioFront::log(const std::string& line) const {
  if (log_) log_(line);
}

}  // namespace boomgrid::room
