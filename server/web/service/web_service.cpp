/*
 * Builds the running service from its settings and takes it down again. Starting goes from checks
 * to log, content, database, shared state, app and finally the HTTP server, and each failure
 * returns an error text. The server pointer doubles as the running flag, which is why it is set
 * last and cleared first. A reload swaps in a new app over the same shared state, so the database
 * stays open, and settings_ records only the values that took effect. Both the drain and the
 * destructor end in the same stop.
 */
#include "server/web/service/web_service.h"

#include <sodium.h>

#include <filesystem>

#include "common/request_signature.h"
#include "server/web/content/content.h"
#include "server/web/http/http_server.h"
#include "server/web/http/web_app.h"
#include "server/web/storage/database.h"

namespace boomgrid::web {
namespace {

// Names the storage for the log without any part of a connection string.
std::string storage_description(const std::string& url) {
  // Seven is the length of the prefix: "sqlite:data/a.db" is logged as "SQLite data/a.db".
  if (url.starts_with("sqlite:")) return "SQLite " + url.substr(7);
  return "PostgreSQL";
}

DatabaseConfig database_config(const WebSettings& s) {
  DatabaseConfig config;
  config.url = s.db.empty() ? default_sqlite_url(s.data_dir) : s.db;
  config.password = s.db_password;
  config.sqlite_synchronous = s.sqlite_synchronous;
  // Sized by the same worker rule that start uses, so the pool matches the workers on SQLite and
  // doesn't exceed them on PostgreSQL.
  config.pool_size = database_connection_count(s);
  config.postgres.connect_timeout_ms = s.db_connect_timeout_ms;
  config.postgres.statement_timeout_ms = s.db_statement_timeout_ms;
  config.postgres.keepalive_idle_s = s.db_keepalive_idle_s;
  config.postgres.keepalive_interval_s = s.db_keepalive_interval_s;
  config.postgres.keepalive_count = s.db_keepalive_count;
  config.postgres.retry_min_ms = s.db_retry_min_ms;
  config.postgres.retry_max_ms = s.db_retry_max_ms;
  return config;
}

std::string server_list_text(const std::vector<RoomServerAddress>& servers) {
  std::string text;
  for (const auto& server : servers) {
    if (!text.empty()) text += ",";
    text += server.host + ":" + std::to_string(server.port);
  }
  return text.empty() ? "none" : text;
}

}  // namespace

WebService::WebService(LogSink log, Clock clock) : log_(std::move(log)), clock_(std::move(clock)) {}

WebService::~WebService() { stop(); }

std::optional<std::string> WebService::start(const std::string& host, std::uint16_t port, WebSettings settings) {
  settings.listen_host = host;
  settings.listen_port = port;
  return start(settings);
}

std::optional<std::string> WebService::start(const WebSettings& settings) {
  if (running()) return "the web service is already running";
  if (sodium_init() < 0) return "libsodium failed to start";
  settings_ = settings;
  // Must come before validate_settings, which refuses an empty assets_dir.
  if (settings_.assets_dir.empty()) settings_.assets_dir = default_assets_dir();
  if (auto problem = validate_settings(settings_)) return problem;
  // Replaces 0 by the real number, so that everything built from settings_ below sees the same
  // worker count.
  settings_.worker_threads = worker_count(settings_);
  if (auto problem = log_.configure(settings_.log_format, settings_.log_file)) return problem;

  // Content is loaded before the database is opened, so a bad content folder fails the start
  // without touching storage.
  ContentLoad content = load_content(settings_.assets_dir);
  if (!content.content) return content.error;
  for (const auto& notice : content.notices) log_.write(notice);

  const DatabaseConfig db_config = database_config(settings_);
  std::unique_ptr<Database> db;
  try {
    // Only the default SQLite file lives in data_dir; for an explicit db no folder is made. The
    // call can throw, hence its place inside the try.
    if (settings_.db.empty()) std::filesystem::create_directories(settings_.data_dir);
    db = std::make_unique<Database>(db_config);
  } catch (const std::exception& e) {
    return std::string("storage: ") + e.what();
  }

  // The app is given a reference to the shared state and the server is given the app, so they are
  // built in this order and released in reverse.
  shared_ = std::make_unique<WebAppShared>(settings_, std::move(db), clock_);
  app_ = std::make_shared<WebApp>(settings_, std::move(*content.content), *shared_, clock_, log_);
  server_ = std::make_unique<HttpServer>(app_, settings_, log_);
  if (auto error = server_->start()) {
    server_.reset();
    app_.reset();
    shared_.reset();
    return error;
  }
  if (generate_signing_secret(settings_.signing) == generate_signing_secret(default_signing_inputs()))
    log_.write(LogLevel::warning,
               "using the development signing inputs: anyone can sign requests; set the signing_* settings");
  // port() asks the server for the bound port, so the line shows the real number even when
  // listen_port was 0.
  log_.write("boomgrid-webd listening on " + settings_.listen_host + ":" + std::to_string(port()) +
             (settings_.tls_cert_file.empty() ? " (HTTP)" : " (HTTPS)") + ", storage " +
             storage_description(db_config.url) + ", " + std::to_string(settings_.room_servers.size()) +
             " room servers");
  return std::nullopt;
}

std::uint16_t WebService::port() const { return server_ ? server_->port() : 0; }

void WebService::reload(const WebSettings& settings) {
  if (!running()) return;
  if (auto problem = log_.reopen()) {
    log_.write(LogLevel::error, "reload: " + *problem);
  } else {
    log_.write("reload: log reopened");
  }

  // Starts from the running settings, so a changed value that can't be applied live, such as
  // listen_port, is ignored.
  WebSettings next = settings_;
  next.room_servers = settings.room_servers;
  next.assets_dir = settings.assets_dir.empty() ? default_assets_dir() : settings.assets_dir;
  ContentLoad content = load_content(next.assets_dir);
  if (!content.content) {
    log_.write(LogLevel::error, "reload: content kept as it was: " + content.error);
    next.assets_dir = settings_.assets_dir;
    // The room-server list reaches the service only through a new app, so without one the old list
    // stays too.
    next.room_servers = settings_.room_servers;
  } else {
    for (const auto& notice : content.notices) log_.write(notice);
    auto app = std::make_shared<WebApp>(next, std::move(*content.content), *shared_, clock_, log_);
    // The server gets the new app before app_ lets go of the old one; shared ownership keeps the
    // old app alive while anyone still holds it.
    server_->replace_app(app);
    app_ = std::move(app);
    log_.write("reload: content loaded from " + next.assets_dir + "; room servers " +
               server_list_text(next.room_servers));
  }

  // Handled apart from the content, so either can succeed alone. A service started on plain HTTP
  // does not switch to TLS here.
  if (server_->tls()) {
    if (auto problem = server_->reload_tls(settings.tls_cert_file, settings.tls_key_file)) {
      log_.write(LogLevel::error, "reload: TLS certificate kept as it was: " + *problem);
    } else {
      next.tls_cert_file = settings.tls_cert_file;
      next.tls_key_file = settings.tls_key_file;
      log_.write("reload: TLS certificate and key loaded from " + next.tls_cert_file);
    }
  }
  settings_ = next;
}

void WebService::drain_and_stop() {
  if (!running()) return;
  // Set before the wait begins, so readers of the shared flag see it throughout the drain.
  shared_->draining = true;
  log_.write("stopping: no new connections; answering the requests in hand (up to " +
             std::to_string(settings_.shutdown_timeout_ms) + " ms)");
  const DrainReport report = server_->drain(std::chrono::milliseconds(settings_.shutdown_timeout_ms));
  if (report.connections_left == 0) {
    log_.write("stopped: " + std::to_string(report.requests_in_hand) + " requests in hand answered in " +
               std::to_string(report.took.count()) + " ms");
  } else {
    log_.write(LogLevel::warning, "stopped at the deadline with " + std::to_string(report.connections_left) +
                                      " connections still open (" + std::to_string(report.requests_in_hand) +
                                      " requests were in hand)");
  }
  // Needed after both outcomes: it releases the server, app and shared state, and ends what the
  // deadline left open.
  stop();
}

void WebService::stop() {
  // The server stops first because its threads use the app and the shared state. On a second call
  // server_ is null and only the log is flushed.
  if (server_) {
    server_->stop();
    server_.reset();
    app_.reset();
    shared_.reset();
  }
  log_.flush();
}

}  // namespace boomgrid::web
