#pragma once
// The whole web service as one object, so a program can run it inside its own
// process: the game client does that on loopback when no web root is
// configured, and boomgrid-webd's main is a thin wrapper around it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/web/service/clock.h"
#include "server/web/service/request_log.h"
#include "server/web/service/web_settings.h"

namespace boomgrid::web {

class WebApp;
struct WebAppShared;
class HttpServer;
class Database;

class WebService {
 public:
  // The log goes to standard error unless a sink is given.
  explicit WebService(LogSink log = {}, Clock clock = system_clock());
  ~WebService();
  WebService(const WebService&) = delete;
  WebService& operator=(const WebService&) = delete;

  // Loads the content, opens (and migrates) the database, binds the port and
  // starts serving on threads of its own. Gives an error text when anything
  // fails; nothing is left running then.
  [[nodiscard]] std::optional<std::string> start(const WebSettings& settings);
  [[nodiscard]] std::optional<std::string> start(const std::string& host, std::uint16_t port, WebSettings settings);

  // The bound port (useful after asking for port 0); 0 when not running.
  [[nodiscard]] std::uint16_t port() const;
  [[nodiscard]] bool running() const { return server_ != nullptr; }

  // SIGHUP: opens the log file again, and takes from `settings` what can
  // change while running: the content files (assets_dir), the TLS
  // certificate and key, the room-server list. Whatever cannot be loaded is
  // kept as it was; every outcome is logged.
  void reload(const WebSettings& settings);

  // SIGTERM: stops accepting, answers the requests in hand and waits for them
  // up to shutdown_timeout_ms; then stops. Logs what it did.
  void drain_and_stop();

  // A line of the program's own in the service's log.
  void log(LogLevel level, std::string_view message) { log_.write(level, message); }

  // Ends every connection and joins the threads. Safe to call twice.
  void stop();

 private:
  RequestLog log_;
  Clock clock_;
  WebSettings settings_;
  std::unique_ptr<WebAppShared> shared_;
  std::shared_ptr<WebApp> app_;
  std::unique_ptr<HttpServer> server_;
};

}  // namespace boomgrid::web
