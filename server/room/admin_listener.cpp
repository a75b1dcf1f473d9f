/*
 * Accepts connections one at a time and gives each an Exchange that reads a request head, asks the
 * handler for an answer, writes it and closes. Pending operations hold shared pointers to their
 * Exchange, which keep it alive; the listener keeps none. Stopping therefore ends accepting but
 * not the exchanges under way, and these still refer to the listener's handler, so the listener
 * must outlive them.
 */
#include "server/room/admin_listener.h"

#include <chrono>

namespace boomgrid::room {
namespace {

constexpr std::size_t max_head_bytes = 4096;
constexpr auto exchange_deadline = std::chrono::seconds(5);

std::string_view status_text(int status) {
  switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 503: return "Service Unavailable";
    default: return "Bad Request";
  }
}

}  // namespace

struct AdminListener::Exchange : std::enable_shared_from_this<Exchange> {
  Exchange(asio::ip::tcp::socket s, AdminHandler& h) : socket(std::move(s)), deadline(socket.get_executor()), handler(h) {}

  void start() {
    // Set once and never extended, so reading and writing share the same five seconds. Closing the
    // socket makes the pending operation complete with an error, which ends the exchange.
    deadline.expires_after(exchange_deadline);
    deadline.async_wait([self = shared_from_this()](const asio::error_code& error) {
      if (error) return;
      asio::error_code ignored;
      self->socket.close(ignored);
    });
    read();
  }

  void read() {
    // A head that reaches the limit without a blank line completes with an error, so the
    // connection closes without a reply.
    asio::async_read_until(socket, asio::dynamic_buffer(head, max_head_bytes), "\r\n\r\n",
                           [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                             if (error) return self->finish();
                             self->answer();
                           });
  }

  void answer() {
    AdminAnswer result;
    // Always found, because the read succeeds only once the blank line is in head.
    const std::size_t line_end = head.find("\r\n");
    std::string_view line(head.data(), line_end);
    const std::size_t first_space = line.find(' ');
    const std::size_t second_space = line.find(' ', first_space + 1);
    bool head_only = false;
    // Without any space, first_space + 1 wraps to 0 and the second search finds nothing either.
    if (first_space == std::string_view::npos || second_space == std::string_view::npos) {
      result = {400, "text/plain; charset=utf-8", "bad request\n"};
    } else {
      std::string_view method = line.substr(0, first_space);
      // For "GET /metrics?x=1 HTTP/1.1" the spaces are at 3 and 16, giving 12 characters, which
      // the next line cuts to "/metrics".
      std::string_view target = line.substr(first_space + 1, second_space - first_space - 1);
      target = target.substr(0, target.find('?'));
      head_only = method == "HEAD";
      if (method != "GET" && method != "HEAD") {
        result = {405, "text/plain; charset=utf-8", "GET only\n"};
      } else {
        asio::error_code error;
        asio::ip::address caller = socket.remote_endpoint(error).address();
        // An IPv6 socket can report an IPv4 caller in mapped form; unwrapping it gives the handler
        // the plain IPv4 address.
        if (caller.is_v6() && caller.to_v6().is_v4_mapped())
          caller = asio::ip::make_address_v4(asio::ip::v4_mapped, caller.to_v6());
        result = handler(target, caller);
      }
    }
    // Kept in a member because async_write only refers to the bytes. Content-Length counts the
    // body even for HEAD, which leaves the body out.
    reply = "HTTP/1.1 " + std::to_string(result.status) + " " + std::string(status_text(result.status)) +
            "\r\nContent-Type: " + result.content_type + "\r\nContent-Length: " + std::to_string(result.body.size()) +
            "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    if (!head_only) reply += result.body;
    asio::async_write(socket, asio::buffer(reply), [self = shared_from_this()](const asio::error_code&, std::size_t) {
      asio::error_code ignored;
      self->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      self->finish();
    });
  }

  void finish() {
    asio::error_code ignored;
    // Ends the timer's wait early, so its handler lets go of the exchange now and not at the
    // deadline.
    deadline.cancel();
    socket.close(ignored);
  }

  // Must stay declared before deadline, whose initializer takes the executor from this member.
  asio::ip::tcp::socket socket;
  asio::steady_timer deadline;
  AdminHandler& handler;
  std::string head;
  std::string reply;
};

AdminListener::AdminListener(asio::io_context& io, AdminHandler handler)
    : io_(io), handler_(std::move(handler)), acceptor_(io), retry_timer_(io) {}

AdminListener::~AdminListener() { stop(); }

asio::ip::tcp::endpoint AdminListener::listen(const asio::ip::tcp::endpoint& endpoint) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen();
  stopped_ = false;
  accept_next();
  return acceptor_.local_endpoint();
}

void AdminListener::stop() {
  // Completions already queued may still arrive without an error, so the handlers check this flag
  // as well.
  stopped_ = true;
  asio::error_code ignored;
  acceptor_.close(ignored);
  retry_timer_.cancel();
}

void AdminListener::accept_next() {
  acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
    if (stopped_ || error == asio::error::operation_aborted) return;
    if (!error) {
      std::make_shared<Exchange>(std::move(socket), handler_)->start();
      // Just one accept is pending at a time: it is renewed here or, after an error, by the retry
      // timer.
      accept_next();
      return;
    }
    // Out of descriptors: wait a moment instead of spinning on the error.
    retry_timer_.expires_after(std::chrono::milliseconds(100));
    retry_timer_.async_wait([this](const asio::error_code& wait_error) {
      if (!wait_error && !stopped_) accept_next();
    });
  });
}

}  // namespace boomgrid::room
