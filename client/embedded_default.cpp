#include "client/embedded_default.h"

#include <mutex>

#include "client/platform/data_dir.h"
#include "server/room/room_config.h"
#include "server/room/room_server.h"
#include "server/web/service/web_service.h"
#include "server/web/service/web_settings.h"

namespace boomgrid {
namespace {

// The services log from threads of their own; the game's trace is not made
// for that, so their lines reach it one at a time through this.
class SharedTrace {
 public:
  explicit SharedTrace(Trace trace) : trace_(std::move(trace)) {}
  void write(std::string_view prefix, std::string_view line) {
    std::lock_guard lock(mutex_);
    trace_line(trace_, std::string(prefix) + std::string(line));
  }

 private:
  std::mutex mutex_;
  Trace trace_;
};

// Stopped in reverse order of starting: the web service asks the room server
// for its counts, never the other way round.
struct EmbeddedParts {
  std::shared_ptr<SharedTrace> trace;
  std::unique_ptr<room::RoomServer> rooms;
  std::unique_ptr<web::WebService> web;
  ~EmbeddedParts() {
    if (web) web->stop();
    if (rooms) rooms->stop();
  }
};

// The room server on a free loopback port, with the same BOOMGRID_* settings
// (the hash salt above all) that the game reads.
std::optional<std::string> start_rooms(EmbeddedParts& parts, uint16_t& port) {
  room::ServerConfig config;
  if (const room::ConfigStatus status = room::apply_environment(config, process_environment()); !status)
    return "room server settings: " + status.error;
  config.listen = "127.0.0.1:0";
  auto sink = parts.trace;
  parts.rooms = std::make_unique<room::RoomServer>(
      config, [sink](std::string_view line) { sink->write("Embedded room server: ", line); });
  try {
    port = parts.rooms->listen().port();
  } catch (const std::exception& error) {
    return std::string("room server: ") + error.what();
  }
  parts.rooms->start_thread();
  return std::nullopt;
}

std::optional<std::string> start_web(EmbeddedParts& parts, const std::filesystem::path& folder, uint16_t room_port) {
  web::WebSettings settings = web::default_web_settings();
  // The signing inputs come from the same environment the game reads them from.
  if (auto problem = web::apply_environment(settings, process_environment()))
    return "web service settings: " + *problem;
  settings.listen_host = "127.0.0.1";
  settings.listen_port = 0;
  settings.tls_cert_file.clear();
  settings.tls_key_file.clear();
  settings.db.clear();  // SQLite in the player's data folder, whatever a server of this machine uses
  settings.data_dir = (folder / "embedded" / "web").string();
  settings.worker_threads = 2;
  settings.room_servers = {{"127.0.0.1", room_port}};
  settings.log_requests = false;
  auto sink = parts.trace;
  parts.web = std::make_unique<web::WebService>(
      [sink](std::string_view line) { sink->write("Embedded web service: ", line); });
  return parts.web->start(settings);
}

}  // namespace

std::optional<EmbeddedServices> start_embedded_default(const std::filesystem::path& data_dir, const Trace& trace) {
  std::filesystem::path folder = data_dir;
  if (folder.empty()) {
    const std::optional<std::filesystem::path> found = default_data_dir();
    if (!found) {
      trace_line(trace, "Embedded services: no data folder (neither XDG_DATA_HOME nor HOME)");
      return std::nullopt;
    }
    folder = *found;
  }
  if (!ensure_data_dir(folder)) {
    trace_line(trace, "Embedded services: cannot create the data folder " + folder.string());
    return std::nullopt;
  }

  auto parts = std::make_shared<EmbeddedParts>();
  parts->trace = std::make_shared<SharedTrace>(trace);
  uint16_t room_port = 0;
  if (auto error = start_rooms(*parts, room_port)) {
    trace_line(trace, "Embedded services: " + *error);
    return std::nullopt;
  }
  if (auto error = start_web(*parts, folder, room_port)) {
    trace_line(trace, "Embedded services: web service: " + *error);
    return std::nullopt;
  }
  EmbeddedServices services;
  services.web_root = "http://127.0.0.1:" + std::to_string(parts->web->port()) + "/";
  trace_line(trace, "Embedded services: web service at " + services.web_root + ", room server at 127.0.0.1:" +
                        std::to_string(room_port));
  services.keep_alive = std::move(parts);
  return services;
}

}  // namespace boomgrid
