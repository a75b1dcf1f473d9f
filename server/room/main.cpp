// boomgrid-roomd: one room server, one event-loop thread.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "common/dev_defaults.h"
#include "server/room/room_config.h"
#include "server/room/room_server.h"

namespace {

using namespace boomgrid::room;

void log_line(std::string_view line) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stderr, "%s roomd: %.*s\n", stamp, static_cast<int>(line.size()), line.data());
}

std::string settings_help() {
  std::string text = "\nSettings (key=value lines in --config FILE; environment variables override the file,\n"
                     "--listen overrides both):\n";
  for (const std::string& key : config_keys()) text += "  " + key + "  (" + environment_name(key) + ")\n";
  return text;
}

bool load_config(ServerConfig& config, const std::string& path, std::string& error) {
  if (!path.empty()) {
    if (ConfigStatus status = apply_config_file(config, path); !status) {
      error = status.error;
      return false;
    }
  }
  ConfigStatus status = apply_environment(config, boomgrid::process_environment());
  if (status) status = check_config(config);
  if (!status) error = status.error;
  return static_cast<bool>(status);
}

int run(const ServerConfig& config) {
  RoomServer server(config, log_line);
  asio::ip::tcp::endpoint bound;
  try {
    bound = server.listen();
  } catch (const std::exception& error) {
    log_line(error.what());
    return 2;
  }
  if (config.room.hash_salt == boomgrid::dev_hash_salt) log_line("using the development hash salt");
  if (config.room.hash_salt.empty()) log_line("hash envelope off (empty salt)");
  std::string host = bound.address().to_string();
  if (bound.address().is_v6()) host = "[" + host + "]";
  log_line("listening on " + host + ":" + std::to_string(bound.port()));

  asio::signal_set signals(server.io(), SIGINT, SIGTERM);
  signals.async_wait([&](const asio::error_code& error, int) {
    if (error) return;
    RoomStatus status = server.status();
    log_line("stopping with " + std::to_string(status.players) + " players in " + std::to_string(status.rooms) +
             " rooms");
    server.stop();
  });
  server.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"boomgrid-roomd: Boomgrid room server (rooms, slots, relaying, the shared clock)"};
  std::string listen;
  std::string config_path;
  app.add_option("--listen", listen, "HOST:PORT to accept connections on (default 127.0.0.1:7700)");
  app.add_option("--config", config_path, "settings file of key=value lines");
  app.footer(settings_help());
  CLI11_PARSE(app, argc, argv);

  ServerConfig config;
  std::string error;
  if (!load_config(config, config_path, error)) {
    log_line("configuration: " + error);
    return 2;
  }
  if (!listen.empty()) config.listen = listen;
  std::signal(SIGPIPE, SIG_IGN);
  return run(config);
}
