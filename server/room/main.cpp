// boomgrid-roomd: one room server, one event-loop thread.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/dev_defaults.h"
#include "common/log_line.h"
#include "common/open_file_limit.h"
#include "common/settings_listing.h"
#include "server/room/listen_address.h"
#include "server/room/room_config.h"
#include "server/room/room_server.h"

namespace {

using namespace boomgrid::room;
using boomgrid::LogFormat;
using boomgrid::LogLevel;

// The program's log: standard error or a file, which SIGHUP opens again
// (after a rotation). Written from the loop thread only.
class ProgramLog {
 public:
  ProgramLog() = default;
  ~ProgramLog() {
    if (file_) std::fclose(file_);
  }
  ProgramLog(const ProgramLog&) = delete;
  ProgramLog& operator=(const ProgramLog&) = delete;

  // Keeps the path even when opening fails or when it is empty, because reopen() works from path_
  // alone. An empty path counts as success and leaves file_ null, so lines go to standard error.
  [[nodiscard]] bool open(LogFormat format, const std::string& path) {
    format_ = format;
    path_ = path;
    return reopen();
  }
  // The new file is opened before the old one is closed, so a failure leaves file_ usable and
  // write() carries on with it. Append mode keeps lines already in a file that was not rotated
  // away.
  [[nodiscard]] bool reopen() {
    if (path_.empty()) return true;
    std::FILE* opened = std::fopen(path_.c_str(), "a");
    if (!opened) return false;
    if (file_) std::fclose(file_);
    file_ = opened;
    return true;
  }
  void write(LogLevel level, std::string_view message) const {
    const std::string line =
        boomgrid::format_log_line(format_, {std::chrono::system_clock::now(), level, "roomd", "", message});
    std::FILE* out = file_ ? file_ : stderr;
    std::fprintf(out, "%s\n", line.c_str());
    // A file stream is buffered, so without the flush the last lines would be lost if the process
    // were killed.
    std::fflush(out);
  }
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  LogFormat format_ = LogFormat::text;
  std::string path_;
  // Owned by this object, which is why copying is deleted: two copies would close the same stream.
  // Null means standard error, which is never closed here.
  std::FILE* file_ = nullptr;
};

// Builds the list from a default-constructed config, so the help text comes from the same table
// that reads the settings and cannot drift from it.
std::string settings_help() {
  ServerConfig defaults;
  return "\nSettings (name = value lines in --config FILE; environment variables override the file,\n"
         "the options above override both). SIGTERM drains, SIGHUP reopens the log.\n" +
         boomgrid::settings_listing(room_settings_reader(defaults));
}

// The file goes first and the environment second, so a variable wins over a line in the file.
// check_config runs after both because it compares settings with one another, and the two halves
// of a pair may come from different sources. On failure `error` holds the first problem and
// `config` may be partly changed.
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

// A listen address that could never be bound is a settings error (exit 2),
// not a failed start.
bool valid_listen_address(const std::string& text) {
  auto address = parse_listen_address(text);
  if (!address) return false;
  // With an error code, make_address reports bad text instead of throwing. It reads numeric
  // addresses and looks up no names.
  asio::error_code error;
  (void)asio::ip::make_address(address->host, error);
  return !error;
}

std::string endpoint_text(const asio::ip::tcp::endpoint& endpoint) {
  std::string host = endpoint.address().to_string();
  // The brackets keep the port apart from the colons of the address, as in [::1]:7700.
  if (endpoint.address().is_v6()) host = "[" + host + "]";
  return host + ":" + std::to_string(endpoint.port());
}

// One descriptor per connection and one per room being recorded.
std::optional<std::string> raise_open_files(const ServerConfig& config) {
  const bool recording = !config.operation.record_dir.empty();
  // With max_connections 1000, max_rooms 200 and a record_dir, this comes to 1200 plus the margin;
  // without record_dir the rooms add nothing. `settings` names the values behind the number for
  // the warning text.
  std::uint64_t needed = config.room.max_connections + boomgrid::open_file_margin;
  std::string settings = "max_connections=" + std::to_string(config.room.max_connections);
  if (recording) {
    needed += config.room.max_rooms;
    settings += " and max_rooms=" + std::to_string(config.room.max_rooms) + " with record_dir";
  }
  return boomgrid::raise_open_file_limit(needed, settings);
}

int run(const ServerConfig& config, ProgramLog& log) {
  // The limit is raised before the server opens its sockets, but the warning is held back and
  // logged once both listeners are up.
  const std::optional<std::string> open_file_warning = raise_open_files(config);
  // The sink keeps a reference to `log`, which main owns and which outlives the server.
  RoomServer server(config, [&log](std::string_view line) { log.write(LogLevel::info, line); });
  try {
    const asio::ip::tcp::endpoint bound = server.listen();
    const auto admin = server.listen_admin();
    if (config.room.hash_salt == boomgrid::dev_hash_salt)
      log.write(LogLevel::warning, "using the development hash salt");
    if (config.room.hash_salt.empty()) log.write(LogLevel::warning, "hash envelope off (empty salt)");
    if (open_file_warning) log.write(LogLevel::warning, *open_file_warning);
    log.write(LogLevel::info, "listening on " + endpoint_text(bound));
    if (admin) log.write(LogLevel::info, "admin listening on " + endpoint_text(*admin));
  } catch (const std::exception& error) {
    log.write(LogLevel::error, error.what());
    return 1;
  }

  // The signals are waited for on the server's own io context, so the handler runs as ordinary
  // loop work and may log or call the server, which a raw signal handler could not do.
  asio::signal_set signals(server.io(), SIGINT, SIGTERM, SIGHUP);
  int stop_requests = 0;
  // A std::function rather than a plain lambda, because the handler has to name itself to wait
  // again. It refers to locals of run(), which stay alive until server.run() returns.
  std::function<void(const asio::error_code&, int)> on_signal = [&](const asio::error_code& error, int number) {
    // A cancelled wait arrives here as an error; returning without a new wait ends the chain.
    if (error) return;
    if (number == SIGHUP) {
      if (!log.reopen()) {
        log.write(LogLevel::error, "reload: cannot open the log file " + log.path() + " again; writing on to the old one");
      } else {
        log.write(LogLevel::info, "reload: log reopened; the other settings take effect on restart");
      }
    } else if (++stop_requests == 1) {
      // SIGINT and SIGTERM share the counter, so one of each counts as two: the first drains, and
      // any later one stops the server.
      server.drain();
    } else {
      log.write(LogLevel::warning, "second stop signal: closing at once");
      server.stop();
    }
    // One async_wait delivers one signal, so without this line a second stop signal or a later
    // SIGHUP would go unhandled.
    signals.async_wait(on_signal);
  };
  signals.async_wait(on_signal);
  server.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"boomgrid-roomd: Boomgrid room server (rooms, slots, relaying, the shared clock)"};
  std::string listen;
  std::string admin_listen;
  std::string config_path;
  std::string log_format;
  app.add_option("--listen", listen, "HOST:PORT to accept connections on (default 127.0.0.1:7700)");
  app.add_option("--admin-listen", admin_listen, "HOST:PORT of /health, /ready and /metrics (default: off)");
  app.add_option("--config", config_path, "settings file of key=value lines");
  app.add_option("--log-format", log_format, "text or json (default text)");
  std::string record_dir;
  app.add_option("--record", record_dir, "write a recording of every room into this folder (record_dir)");
  app.set_version_flag("--version", std::string("boomgrid-roomd ") + BOOMGRID_VERSION);
  app.footer(settings_help());
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports --help and --version as parse errors with exit code 0, and app.exit prints
    // their text. Real mistakes get a one-line message and status 2.
    if (error.get_exit_code() == 0) return app.exit(error);
    std::fprintf(stderr, "boomgrid-roomd: %s (see --help)\n", error.what());
    return 2;
  }

  ServerConfig config;
  std::string error;
  if (!load_config(config, config_path, error)) {
    std::fprintf(stderr, "boomgrid-roomd: configuration: %s\n", error.c_str());
    return 2;
  }
  // Applied after load_config so that the command line overrides the file and the environment. An
  // empty string means that the option was not given.
  if (!listen.empty()) config.listen = listen;
  if (!admin_listen.empty()) config.operation.admin_listen = admin_listen;
  if (!record_dir.empty()) config.operation.record_dir = record_dir;
  if (!log_format.empty()) {
    // Goes through the settings table, so the option accepts exactly the words that the log_format
    // setting does.
    if (ConfigStatus status = set_config_value(config, "log_format", log_format); !status) {
      std::fprintf(stderr, "boomgrid-roomd: --log-format expects text or json\n");
      return 2;
    }
  }
  for (const std::string* address : {&config.listen, &config.operation.admin_listen}) {
    // An empty address is passed over, since an empty admin_listen means that the admin listener
    // is off.
    if (address->empty() || valid_listen_address(*address)) continue;
    std::fprintf(stderr, "boomgrid-roomd: bad listen address '%s' (expected HOST:PORT, IPv6 in brackets)\n",
                 address->c_str());
    return 2;
  }
  ProgramLog log;
  if (!log.open(config.operation.log_format, config.operation.log_file)) {
    std::fprintf(stderr, "boomgrid-roomd: cannot open the log file %s\n", config.operation.log_file.c_str());
    return 1;
  }
  // By default SIGPIPE ends the process. Ignored, a write to a pipe or socket closed at the other
  // end fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  return run(config, log);
}
