#include "server/room/asio_front.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>
#include <utility>

namespace boomgrid::room {

namespace {

// A round's reads go one after another into one buffer of the front's,
// shared by every connection, and the service gets them all at once. A read
// takes whatever a burst of lines brought (up to read_size); once less than
// that is left, what the round has read so far goes to the service first.
constexpr std::size_t read_size = 64 * 1024;
constexpr std::size_t read_buffer_size = 4 * read_size;
// Ready connections taken from the epoll set per wake-up; more wait for the
// next round. Kept well above what a loaded round finds ready (about a
// hundred): the ones left over wait a whole round more while their lines pile
// up, and with a cap near a round's size a short stall was enough to settle
// a busy server into rounds that always left some over, every connection
// read only every quarter second and each line as late.
constexpr int ready_per_round = 1024;
// A backlog or round buffer that grew for one big answer (a long room list, a
// stalled peer) gives the memory back once it has drained.
constexpr std::size_t kept_buffer_capacity = 16 * 1024;
constexpr std::size_t kept_round_capacity = 1024 * 1024;
constexpr std::size_t slot_bits = 32;
constexpr ConnectionId slot_mask = (ConnectionId{1} << slot_bits) - 1;

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

struct AsioFront::Connection {
  Connection(int fd_, ConnectionId id_) : fd(fd_), id(id_) {}

  // What a round touches comes first, so that it fills the first two cache
  // lines (see prefetch).
  int fd;
  bool dirty = false;
  bool closing = false;  // the service asked to close: write what is queued, then shut down
  bool dead = false;     // torn down; late completions do nothing
  ConnectionId id;
  std::size_t queued = 0;     // bytes in slices
  SliceList slices;           // this round's lines for the peer, in order
  std::string backlog;        // what the socket would not take yet
  std::size_t backlog_sent = 0;
  std::unique_ptr<asio::steady_timer> linger;
  int outstanding = 0;   // timer waits not yet come back
};

namespace {

// A round reaches hundreds of connections, and between two of them the
// kernel's work for a read or a write has pushed the next one out of the
// cache; asking for it one step ahead hides that wait.
void prefetch(const void* connection) {
  __builtin_prefetch(connection);
  __builtin_prefetch(static_cast<const char*>(connection) + 64);
}

}  // namespace

AsioFront::AsioFront(asio::io_context& io, FrontSettings settings, LogSink log)
    : io_(io),
      settings_(settings),
      log_(std::move(log)),
      acceptor_(io),
      accept_retry_timer_(io),
      ready_set_(::epoll_create1(EPOLL_CLOEXEC)),
      read_buffer_(read_buffer_size) {
  if (ready_set_ < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
}

AsioFront::~AsioFront() {
  stop();
  ::close(ready_set_);
}

asio::ip::tcp::endpoint AsioFront::listen(const asio::ip::tcp::endpoint& endpoint) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  stopped_ = false;
  accept_next();
  next_tick_at_ = now() + settings_.tick_interval_ms;
  return acceptor_.local_endpoint();
}

void AsioFront::run() {
  while (!io_.stopped()) {
    serve_ready(static_cast<int>(std::clamp<Millis>(next_tick_at_ - now(), 0, settings_.tick_interval_ms)));
    // The round's lines leave before the tick's work, so a tick never holds
    // them up; what the tick sends goes at once after it.
    flush();
    run_tick_if_due();
    flush();
  }
}

void AsioFront::run_tick_if_due() {
  const Millis at = now();
  if (at < next_tick_at_) return;
  largest_tick_lag_ = std::max(largest_tick_lag_, at - next_tick_at_);
  next_tick_at_ += settings_.tick_interval_ms;
  // A loop that fell behind skips the missed ticks instead of running them all.
  if (next_tick_at_ <= at) next_tick_at_ = at + settings_.tick_interval_ms;
  if (!stopped_ && service_ != nullptr) service_->on_tick(at);
  io_.poll();
  if (dirty_.empty()) bury_finished();
}

Millis AsioFront::take_largest_tick_lag() {
  return std::exchange(largest_tick_lag_, 0);
}

void AsioFront::stop() {
  stopped_ = true;
  asio::error_code ignored;
  acceptor_.close(ignored);
  accept_retry_timer_.cancel();
  for (std::unique_ptr<Connection>& connection : table_) {
    if (!connection) continue;
    connection->dead = true;
    ::epoll_ctl(ready_set_, EPOLL_CTL_DEL, connection->fd, nullptr);
    ::close(connection->fd);
    if (connection->linger) connection->linger->cancel();
    finished_.push_back(std::move(connection));
  }
  table_.clear();
  generations_.clear();
  free_slots_.clear();
  dirty_.clear();
  open_count_ = 0;
}

void AsioFront::stop_accepting() {
  asio::error_code ignored;
  acceptor_.close(ignored);
  accept_retry_timer_.cancel();
}

void AsioFront::accept_next() {
  acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
    if (stopped_ || error == asio::error::operation_aborted) return;
    if (!error) {
      if (accept_failing_) log("accepting again");
      accept_failing_ = false;
      on_accepted(std::move(socket));
      accept_next();
      return;
    }
    // Out of descriptors: the waiting connection stays in the backlog, so
    // accepting again at once would fail again and spin the loop. Pause
    // instead, and say so once per burst rather than ten times a second.
    if (!accept_failing_) log("accept failed: " + error.message() + "; retrying every 100 ms");
    accept_failing_ = true;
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
  int fd = socket.release(error);
  if (error) return;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::uint32_t slot = 0;
  if (free_slots_.empty()) {
    slot = static_cast<std::uint32_t>(table_.size());
    table_.emplace_back();
    generations_.push_back(0);
  } else {
    slot = free_slots_.back();
    free_slots_.pop_back();
  }
  ConnectionId id = (ConnectionId{generations_[slot]} << slot_bits) | (slot + 1);
  table_[slot] = std::make_unique<Connection>(fd, id);
  ++open_count_;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = id;
  ::epoll_ctl(ready_set_, EPOLL_CTL_ADD, fd, &event);
  if (service_ != nullptr) service_->on_connect(id, remote.address().to_string(), now());
}

void AsioFront::watch(const Connection& connection, bool writable) {
  epoll_event event{};
  event.events = writable ? EPOLLIN | EPOLLOUT : EPOLLIN;
  event.data.u64 = connection.id;
  ::epoll_ctl(ready_set_, EPOLL_CTL_MOD, connection.fd, &event);
}

void AsioFront::prefetch_slot(ConnectionId id) const {
  ConnectionId slot = id & slot_mask;
  if (slot != 0 && slot <= table_.size()) {
    if (const Connection* connection = table_[slot - 1].get()) prefetch(connection);
  }
}

AsioFront::Connection* AsioFront::find(ConnectionId id) const {
  ConnectionId slot = id & slot_mask;
  if (slot == 0 || slot > table_.size()) return nullptr;
  Connection* connection = table_[slot - 1].get();
  return connection != nullptr && connection->id == id ? connection : nullptr;
}

void AsioFront::serve_ready(int timeout_ms) {
  std::array<epoll_event, ready_per_round> events;
  int count = ::epoll_wait(ready_set_, events.data(), ready_per_round, timeout_ms);
  // One reading of the clock serves every read of the round: the core counts
  // in whole milliseconds, and a round's reads take about that long or less.
  const Millis round_at = count > 0 ? now() : 0;
  for (int i = 0; i < count; ++i) {
    if (i + 1 < count) prefetch_slot(events[static_cast<std::size_t>(i) + 1].data.u64);
    const epoll_event& event = events[static_cast<std::size_t>(i)];
    Connection* connection = find(event.data.u64);
    if (connection == nullptr || connection->dead) continue;
    if ((event.events & EPOLLOUT) != 0) write_backlog(*connection);
    if (connection->dead) continue;
    if ((event.events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) read_ready(*connection, round_at);
  }
  hand_over_reads(round_at);
}

void AsioFront::read_ready(Connection& connection, Millis at) {
  if (read_buffer_.size() - read_used_ < read_size) hand_over_reads(at);
  char* into = read_buffer_.data() + read_used_;
  ssize_t got = ::recv(connection.fd, into, read_size, 0);
  if (got < 0 && would_block(errno)) return;
  if (got <= 0) {
    drop(connection, false);
    return;
  }
  // After the service asked to close, the peer's last bytes are read and
  // thrown away so that our final line is not lost to a reset.
  if (connection.closing || service_ == nullptr) return;
  arrivals_.push_back({connection.id, std::string_view(into, static_cast<std::size_t>(got))});
  read_used_ += static_cast<std::size_t>(got);
}

void AsioFront::hand_over_reads(Millis at) {
  if (!arrivals_.empty() && service_ != nullptr) service_->on_arrivals(arrivals_, at);
  arrivals_.clear();
  read_used_ = 0;
}

std::uint32_t AsioFront::copy_into_round(std::string_view bytes) {
  auto offset = static_cast<std::uint32_t>(round_bytes_.size());
  round_bytes_.append(bytes);
  return offset;
}

void AsioFront::send(ConnectionId id, std::string_view bytes) {
  Connection* connection = find(id);
  if (connection == nullptr || connection->dead || connection->closing || bytes.empty()) return;
  queue(*connection, {copy_into_round(bytes), static_cast<std::uint32_t>(bytes.size())});
}

void AsioFront::send_to_each(std::span<const ConnectionId> ids, std::string_view bytes) {
  if (bytes.empty()) return;
  // The receivers' connections are fetched side by side rather than one
  // after another.
  for (ConnectionId id : ids) prefetch_slot(id);
  std::uint32_t offset = 0;
  bool copied = false;
  for (ConnectionId id : ids) {
    Connection* connection = find(id);
    if (connection == nullptr || connection->dead || connection->closing) continue;
    if (!copied) {
      offset = copy_into_round(bytes);
      copied = true;
    }
    queue(*connection, {offset, static_cast<std::uint32_t>(bytes.size())});
  }
}

void AsioFront::queue(Connection& connection, Slice slice) {
  if (connection.queued + (connection.backlog.size() - connection.backlog_sent) + slice.size >
      settings_.write_queue_limit) {
    log("dropped conn " + std::to_string(connection.id) + ": write queue over limit");
    ++queues_dropped_;
    drop(connection, true);
    return;
  }
  if (!connection.slices.empty() &&
      connection.slices.back().offset + connection.slices.back().size == slice.offset) {
    connection.slices.back().size += slice.size;
  } else {
    connection.slices.push_back(slice);
  }
  connection.queued += slice.size;
  mark_dirty(connection);
}

void AsioFront::close(ConnectionId id) {
  Connection* connection = find(id);
  if (connection == nullptr || connection->dead) return;
  connection->closing = true;
  mark_dirty(*connection);
}

void AsioFront::mark_dirty(Connection& connection) {
  // Written at the end of the loop's round, so everything the round sends to
  // one receiver leaves in one write.
  if (connection.dirty) return;
  connection.dirty = true;
  dirty_.push_back(&connection);
}

void AsioFront::flush() {
  if (dirty_.empty() && round_bytes_.empty()) return;
  // Nothing here calls into the service (drops report later), so no line
  // joins the round while it is written out.
  for (std::size_t i = 0; i < dirty_.size(); ++i) {
    Connection* connection = dirty_[i];
    if (i + 1 < dirty_.size()) prefetch(dirty_[i + 1]);
    connection->dirty = false;
    if (connection->dead) continue;
    write_round(*connection);
    if (!connection->dead && connection->closing && connection->backlog.empty()) shut_down_after_flush(*connection);
  }
  dirty_.clear();
  round_bytes_.clear();
  if (round_bytes_.capacity() > kept_round_capacity) std::string().swap(round_bytes_);
  bury_finished();
}

void AsioFront::write_round(Connection& connection) {
  SliceList& slices = connection.slices;
  if (slices.empty()) return;
  std::size_t first = 0;  // the first slice not yet (wholly) written
  std::size_t skip = 0;   // bytes of it already written
  // While the socket is still taking an earlier backlog, nothing may overtake it.
  bool blocked = !connection.backlog.empty();
  while (!blocked && first < slices.size()) {
    std::array<iovec, 64> gather;  // only the first `count` are filled and passed
    std::size_t count = 0;
    std::size_t total = 0;
    for (std::size_t i = first; i < slices.size() && count < gather.size(); ++i, ++count) {
      std::size_t start = i == first ? skip : 0;
      gather[count].iov_base = round_bytes_.data() + slices[i].offset + start;
      gather[count].iov_len = slices[i].size - start;
      total += gather[count].iov_len;
    }
    ssize_t wrote = write_gathered(connection.fd, std::span<const iovec>(gather.data(), count), total);
    if (wrote < 0 && !would_block(errno)) {
      slices.clear();
      connection.queued = 0;
      drop(connection, true);
      return;
    }
    auto left = static_cast<std::size_t>(std::max<ssize_t>(wrote, 0));
    while (left > 0) {
      std::size_t rest = slices[first].size - skip;
      if (left < rest) {
        skip += left;
        break;
      }
      left -= rest;
      skip = 0;
      ++first;
    }
    if (static_cast<std::size_t>(std::max<ssize_t>(wrote, 0)) < total) blocked = true;
  }
  bool was_waiting = !connection.backlog.empty();
  for (std::size_t i = first; i < slices.size(); ++i) {
    std::size_t start = i == first ? skip : 0;
    connection.backlog.append(round_bytes_, slices[i].offset + start, slices[i].size - start);
  }
  slices.clear();
  connection.queued = 0;
  if (!was_waiting && !connection.backlog.empty()) watch(connection, true);
}

ssize_t AsioFront::write_gathered(int fd, std::span<const iovec> pieces, std::size_t total) {
  constexpr int flags = MSG_NOSIGNAL | MSG_DONTWAIT;
  if (pieces.size() == 1) return ::send(fd, pieces[0].iov_base, pieces[0].iov_len, flags);
  // A receiver's few short lines are joined here and sent as one stretch:
  // copying a few hundred bytes costs less than the kernel's work for a
  // scatter list (the message header and every piece checked and walked).
  if (total <= staging_.size()) {
    char* at = staging_.data();
    for (const iovec& piece : pieces) at = std::copy_n(static_cast<const char*>(piece.iov_base), piece.iov_len, at);
    return ::send(fd, staging_.data(), total, flags);
  }
  msghdr message{};
  message.msg_iov = const_cast<iovec*>(pieces.data());
  message.msg_iovlen = pieces.size();
  return ::sendmsg(fd, &message, flags);
}

void AsioFront::write_backlog(Connection& connection) {
  std::string& backlog = connection.backlog;
  ssize_t wrote = ::send(connection.fd, backlog.data() + connection.backlog_sent,
                         backlog.size() - connection.backlog_sent, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (wrote < 0 && !would_block(errno)) {
    drop(connection, false);
    return;
  }
  if (wrote > 0) connection.backlog_sent += static_cast<std::size_t>(wrote);
  if (connection.backlog_sent < backlog.size()) return;  // still watched for room to write
  watch(connection, false);
  backlog.clear();
  connection.backlog_sent = 0;
  if (backlog.capacity() > kept_buffer_capacity) std::string().swap(backlog);
  if (connection.closing) shut_down_after_flush(connection);
}

void AsioFront::shut_down_after_flush(Connection& connection) {
  if (connection.linger) return;
  ::shutdown(connection.fd, SHUT_WR);
  connection.linger = std::make_unique<asio::steady_timer>(io_);
  connection.linger->expires_after(std::chrono::milliseconds(settings_.close_linger_ms));
  ++connection.outstanding;
  connection.linger->async_wait([this, &connection](const asio::error_code& error) {
    --connection.outstanding;
    if (!error) finish(connection);
  });
}

void AsioFront::finish(Connection& connection) {
  if (connection.dead) return;
  connection.dead = true;
  --open_count_;
  if (connection.linger) connection.linger->cancel();
  ::epoll_ctl(ready_set_, EPOLL_CTL_DEL, connection.fd, nullptr);
  ::close(connection.fd);
  connection.slices.clear();
  connection.queued = 0;
  ConnectionId slot = (connection.id & slot_mask) - 1;
  finished_.push_back(std::move(table_[slot]));
  ++generations_[slot];
  free_slots_.push_back(static_cast<std::uint32_t>(slot));
}

void AsioFront::bury_finished() {
  std::erase_if(finished_, [](const std::unique_ptr<Connection>& connection) { return connection->outstanding == 0; });
}

void AsioFront::drop(Connection& connection, bool inside_service) {
  if (connection.dead) return;
  bool service_knows = !connection.closing;
  ConnectionId id = connection.id;
  finish(connection);
  if (!service_knows || service_ == nullptr) return;
  if (inside_service) {
    // The service is in the middle of an event (or the round is being
    // written); tell it once that is done.
    asio::post(io_, [this, id] {
      if (service_ != nullptr) service_->on_close(id, now());
    });
  } else {
    service_->on_close(id, now());
  }
}

Millis AsioFront::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void AsioFront::log(const std::string& line) const {
  if (log_) log_(line);
}

}  // namespace boomgrid::room
