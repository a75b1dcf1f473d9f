#include "server/web/service/room_status_probe.h"

#include <utility>  // Boost 1.74 Asio uses std::exchange without including it
#include <boost/asio.hpp>
#include <functional>
#include <memory>
#include <string>

namespace boomgrid::web {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr size_t max_line = 4096;

using room_protocol::Line;

std::string line_text(Line line) { return std::string(room_protocol::keyword_of(line)) + "\n"; }

// One conversation with one server: connect, wait for the prompt, ask, read.
class StatusQuery : public std::enable_shared_from_this<StatusQuery> {
 public:
  // `on_end` runs when the last handler of the conversation lets go of it.
  StatusQuery(asio::io_context& io, RoomServerAddress address, std::optional<RoomCounts>& answer,
              std::function<void()> on_end)
      : resolver_(io), socket_(io), address_(std::move(address)), answer_(answer), on_end_(std::move(on_end)) {}
  ~StatusQuery() { on_end_(); }
  StatusQuery(const StatusQuery&) = delete;
  StatusQuery& operator=(const StatusQuery&) = delete;

  void start() {
    resolver_.async_resolve(address_.host, std::to_string(address_.port),
                            [self = shared_from_this()](auto ec, tcp::resolver::results_type results) {
                              if (ec) return;
                              asio::async_connect(self->socket_, results,
                                                  [self](auto connect_ec, const tcp::endpoint&) {
                                                    if (!connect_ec) self->read_line();
                                                  });
                            });
  }

  void cancel() {
    boost::system::error_code ignored;
    resolver_.cancel();
    socket_.close(ignored);
  }

 private:
  void read_line() {
    asio::async_read_until(socket_, asio::dynamic_buffer(buffer_, max_line), '\n',
                           [self = shared_from_this()](auto ec, size_t length) {
                             if (ec) return;
                             // The line leaves the buffer before the next read starts: that read
                             // looks at the buffer at once, and lines that came in one packet
                             // with this one are already there.
                             std::string line = self->buffer_.substr(0, length - 1);
                             self->buffer_.erase(0, length);
                             if (!line.empty() && line.back() == '\r') line.pop_back();
                             self->on_line(line);
                           });
  }

  void on_line(const std::string& line) {
    if (line == room_protocol::keyword_of(Line::ready) && !asked_) {
      asked_ = true;
      asio::async_write(socket_, asio::buffer(status_request_), [self = shared_from_this()](auto ec, size_t) {
        if (!ec) self->read_line();
      });
      return;
    }
    if (auto counts = parse_room_status_reply(line)) {
      answer_ = *counts;
      // Leave the way a client leaves, so the server does not count a dropped connection.
      asio::async_write(socket_, asio::buffer(leave_request_),
                        [self = shared_from_this()](auto, size_t) { self->cancel(); });
      return;
    }
    read_line();
  }

  tcp::resolver resolver_;
  tcp::socket socket_;
  RoomServerAddress address_;
  std::optional<RoomCounts>& answer_;
  std::function<void()> on_end_;
  std::string buffer_;
  const std::string status_request_ = line_text(Line::status_request);
  const std::string leave_request_ = line_text(Line::quit);
  bool asked_ = false;
};

}  // namespace

std::optional<RoomCounts> parse_room_status_reply(std::string_view line) { return room_protocol::read_status(line); }

RoomCounts probe_room_servers(const std::vector<RoomServerAddress>& servers, std::chrono::milliseconds timeout) {
  RoomCounts total;
  for (const auto& answer : probe_each_room_server(servers, timeout)) {
    if (!answer) continue;
    total.players += answer->players;
    total.rooms += answer->rooms;
  }
  return total;
}

std::vector<std::optional<RoomCounts>> probe_each_room_server(const std::vector<RoomServerAddress>& servers,
                                                              std::chrono::milliseconds timeout) {
  std::vector<std::optional<RoomCounts>> answers(servers.size());
  if (servers.empty()) return answers;
  asio::io_context io;
  asio::steady_timer deadline(io, timeout);
  size_t running = servers.size();
  std::vector<std::weak_ptr<StatusQuery>> queries;
  for (size_t i = 0; i < servers.size(); ++i) {
    auto query = std::make_shared<StatusQuery>(io, servers[i], answers[i], [&] {
      if (--running == 0) deadline.cancel();
    });
    query->start();
    queries.push_back(query);
  }
  deadline.async_wait([&](auto ec) {
    if (ec) return;
    for (auto& weak : queries)
      if (auto query = weak.lock()) query->cancel();
  });
  // Returns as soon as every server has answered or failed; the deadline only cuts the slow ones.
  io.run();
  return answers;
}

}  // namespace boomgrid::web
