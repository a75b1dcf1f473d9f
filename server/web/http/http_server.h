#pragma once
// The HTTP front: Boost.Beast on Asio. A few event-loop threads read and write
// connections; requests that wait for the database or a password hash run on
// a pool of worker threads, so a slow log-in never holds up other connections.
// HTTPS when the settings name a certificate and key.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/web/http/web_app.h"
#include "server/web/service/request_log.h"
#include "server/web/service/web_settings.h"

namespace boomgrid::web {

struct DrainReport {
  int requests_in_hand = 0;   // being worked on or answered when the drain began
  int connections_left = 0;   // still open at the deadline (0: everything finished)
  std::chrono::milliseconds took{0};
};

class HttpServer {
 public:
  HttpServer(std::shared_ptr<WebApp> app, const WebSettings& settings, RequestLog& log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening socket and starts the threads; an error text on failure.
  [[nodiscard]] std::optional<std::string> start();
  [[nodiscard]] std::uint16_t port() const;

  // Requests read from now on go to this app; those in hand finish with theirs.
  void replace_app(std::shared_ptr<WebApp> app);
  // Loads the certificate chain and key again for new connections; an error
  // text (and the old ones kept) when they cannot be used. Nothing to do on HTTP.
  [[nodiscard]] std::optional<std::string> reload_tls(const std::string& cert_file, const std::string& key_file);
  [[nodiscard]] bool tls() const;

  // Stops accepting, closes connections that wait for a request, answers the
  // requests in hand (with "Connection: close") and waits until every
  // connection has ended or the deadline has passed. stop() ends the rest.
  DrainReport drain(std::chrono::milliseconds deadline);
  // Closes the socket, ends every connection and joins the threads. Idempotent.
  void stop();

  // The sockets, threads and connection bookkeeping, kept out of this header.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace boomgrid::web
