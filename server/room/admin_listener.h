#pragma once
// The room server's small HTTP listener for operators: /health, /ready and
// /metrics, on an address of its own (off unless configured), on the room
// server's own event loop. One GET per connection, answered and closed; a
// request head over 4 kB or slower than 5 s is dropped. Nothing here is
// logged per request.
#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace boomgrid::room {

struct AdminAnswer {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
};

// Called on the loop thread with the request's path and the caller's address.
using AdminHandler = std::function<AdminAnswer(std::string_view path, const asio::ip::address& caller)>;

class AdminListener {
 public:
  AdminListener(asio::io_context& io, AdminHandler handler);
  ~AdminListener();
  AdminListener(const AdminListener&) = delete;
  AdminListener& operator=(const AdminListener&) = delete;

  // Binds and starts accepting; the endpoint bound. Throws on failure.
  asio::ip::tcp::endpoint listen(const asio::ip::tcp::endpoint& endpoint);
  void stop();

 private:
  struct Exchange;
  void accept_next();

  asio::io_context& io_;
  AdminHandler handler_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_timer_;
  bool stopped_ = false;
};

}  // namespace boomgrid::room
