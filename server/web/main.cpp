// boomgrid-webd: the game's web service as a program of its own.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <string>

#include "common/open_file_limit.h"
#include "common/settings_listing.h"
#include "server/web/service/web_service.h"
#include "server/web/service/web_settings.h"

namespace {

using boomgrid::web::WebSettings;

// The options as typed, kept as text for the whole run because each reload applies them again. An
// empty string means the option was not given and overrides nothing.
struct CommandLine {
  std::string listen;
  std::string db;
  std::string config;
  std::string room_servers;
  std::string data_dir;
  std::string assets_dir;
  std::string log_format;
};

// Settings in rising precedence: defaults, config file, environment, command line.
std::optional<std::string> gather_settings(const CommandLine& cli, WebSettings& settings) {
  using namespace boomgrid::web;
  // Starting from the defaults matters on a reload: a setting since removed from the config file
  // falls back to its default instead of keeping its last value.
  settings = default_web_settings();
  if (!cli.config.empty())
    if (auto error = apply_config_file(settings, cli.config)) return error;
  if (auto error = apply_environment(settings, boomgrid::process_environment())) return error;
  if (!cli.listen.empty()) {
    auto address = parse_host_port(cli.listen);
    if (!address) return "--listen expects HOST:PORT";
    settings.listen_host = address->host;
    settings.listen_port = address->port;
  }
  if (!cli.db.empty()) {
    // Anything on a command line is visible to every user of the machine.
    if (connection_string_has_password(cli.db))
      return "--db must not carry a password; set db_password in the config file or BOOMGRID_WEB_DB_PASSWORD";
    settings.db = cli.db;
  }
  if (!cli.room_servers.empty())
    if (auto error = apply_setting(settings, "room_servers", cli.room_servers)) return error;
  if (!cli.data_dir.empty()) settings.data_dir = cli.data_dir;
  if (!cli.assets_dir.empty()) settings.assets_dir = cli.assets_dir;
  if (!cli.log_format.empty())
    if (auto error = apply_setting(settings, "log_format", cli.log_format)) return error;
  // Checked once, after all sources are merged, so the final values are what is judged. On an
  // error `settings` may be half filled; main drops it in both places where it calls this.
  return validate_settings(settings);
}

// One descriptor per connection and per database connection.
std::optional<std::string> raise_open_files(const WebSettings& settings) {
  const int db_connections = boomgrid::web::database_connection_count(settings);
  // Each count is widened before the sum, so the addition is done in 64 bits. With max_connections
  // 1000 and 20 database connections, 1020 descriptors plus open_file_margin are asked for. A
  // returned text is only a warning: main logs it and goes on.
  const std::uint64_t needed = static_cast<std::uint64_t>(settings.max_connections) +
                               static_cast<std::uint64_t>(db_connections) + boomgrid::open_file_margin;
  return boomgrid::raise_open_file_limit(needed, "max_connections=" + std::to_string(settings.max_connections) +
                                                     " and " + std::to_string(db_connections) +
                                                     " database connections");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"boomgrid-webd: accounts, scores, store, language texts and content for Boomgrid"};
  CommandLine cli;
  app.add_option("--listen", cli.listen, "HOST:PORT to serve on (default 127.0.0.1:8080)");
  app.add_option("--db", cli.db, "sqlite:PATH or postgresql://USER@HOST:PORT/DB (default: SQLite in the data folder)");
  app.add_option("--config", cli.config, "file of name = value settings (see docs/OPERATIONS.md)");
  app.add_option("--room-servers", cli.room_servers, "room servers as HOST:PORT,HOST:PORT");
  app.add_option("--data-dir", cli.data_dir, "folder of the default SQLite file (default ./data)");
  app.add_option("--assets-dir", cli.assets_dir, "content folder (default: the build's assets)");
  app.add_option("--log-format", cli.log_format, "text or json (default text)");
  app.set_version_flag("--version", std::string("boomgrid-webd ") + BOOMGRID_VERSION);
  WebSettings shown_defaults = boomgrid::web::default_web_settings();
  app.footer("\nSettings (name = value lines in --config FILE; environment variables override the file,\n"
             "the options above override both). SIGTERM drains, SIGHUP reloads.\n" +
             boomgrid::settings_listing(boomgrid::web::web_settings_reader(shown_defaults)));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version too, with exit code 0; app.exit prints their text and
    // returns 0. Real mistakes give one line on standard error and status 2.
    if (error.get_exit_code() == 0) return app.exit(error);
    std::fprintf(stderr, "boomgrid-webd: %s (see --help)\n", error.what());
    return 2;
  }

  WebSettings settings;
  // Status 2 stands for wrong options or settings, status 1 further down for a service that could
  // not start.
  if (auto error = gather_settings(cli, settings)) {
    std::fprintf(stderr, "boomgrid-webd: %s\n", error->c_str());
    return 2;
  }

  // Threads started from here on inherit the blocked signals; main alone waits for them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Blocked signals stay pending until sigwait takes them. Unblocked, SIGTERM or SIGHUP would end
  // the process by its default action.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the peer has closed would otherwise end the process; now the write
  // fails with EPIPE instead.
  std::signal(SIGPIPE, SIG_IGN);

  // Raised before the service starts and needs the descriptors; the warning is held until the
  // service runs and can log it.
  const std::optional<std::string> open_file_warning = raise_open_files(settings);
  boomgrid::web::WebService service;
  if (auto error = service.start(settings)) {
    std::fprintf(stderr, "boomgrid-webd: %s\n", error->c_str());
    return 1;
  }
  if (open_file_warning) service.log(boomgrid::LogLevel::warning, *open_file_warning);
  for (;;) {
    int received = 0;
    // Several SIGHUPs that arrive during one reload merge into a single pending one, so they cause
    // one more reload, not one each.
    sigwait(&signals, &received);
    if (received != SIGHUP) break;
    // The config file and the environment are read again; bad settings keep
    // the running ones.
    WebSettings reloaded;
    if (auto error = gather_settings(cli, reloaded)) {
      service.log(boomgrid::LogLevel::error, "reload refused, settings kept: " + *error);
      continue;
    }
    service.reload(reloaded);
  }
  service.drain_and_stop();
  return 0;
}
