#pragma once
// The HTTP front: Boost.Beast on Asio. A few event-loop threads read and write
// connections; requests that wait for the database or a password hash run on
// a pool of worker threads, so a slow log-in never holds up other connections.
// HTTPS when the settings name a certificate and key.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/web/http/web_app.h"
#include "server/web/service/request_log.h"
#include "server/web/service/web_settings.h"

namespace boomgrid::web {

class HttpServer {
 public:
  HttpServer(WebApp& app, const WebSettings& settings, RequestLog& log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening socket and starts the threads; an error text on failure.
  [[nodiscard]] std::optional<std::string> start();
  [[nodiscard]] std::uint16_t port() const;
  // Closes the socket, ends every connection and joins the threads. Idempotent.
  void stop();

  // The sockets, threads and connection bookkeeping, kept out of this header.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace boomgrid::web
