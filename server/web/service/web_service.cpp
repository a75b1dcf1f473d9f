#include "server/web/service/web_service.h"

#include <sodium.h>

#include <filesystem>

#include "server/web/content/content.h"
#include "server/web/http/http_server.h"
#include "server/web/http/web_app.h"
#include "server/web/storage/database.h"

namespace boomgrid::web {
namespace {

// Names the storage for the log without any part of a connection string.
std::string storage_description(const std::string& url) {
  if (url.starts_with("sqlite:")) return "SQLite " + url.substr(7);
  return "PostgreSQL";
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
  if (settings_.assets_dir.empty()) settings_.assets_dir = default_assets_dir();
  if (auto problem = validate_settings(settings_)) return problem;

  ContentLoad content = load_content(settings_.assets_dir);
  if (!content.content) return content.error;
  for (const auto& notice : content.notices) log_.write(notice);

  DatabaseConfig db_config;
  db_config.url = settings_.db.empty() ? default_sqlite_url(settings_.data_dir) : settings_.db;
  db_config.password = settings_.db_password;
  db_config.sqlite_synchronous = settings_.sqlite_synchronous;
  db_config.pool_size = settings_.worker_threads;
  std::unique_ptr<Database> db;
  try {
    if (settings_.db.empty()) std::filesystem::create_directories(settings_.data_dir);
    db = std::make_unique<Database>(db_config);
  } catch (const std::exception& e) {
    return std::string("storage: ") + e.what();
  }

  app_ = std::make_unique<WebApp>(settings_, std::move(*content.content), std::move(db), clock_, log_);
  server_ = std::make_unique<HttpServer>(*app_, settings_, log_);
  if (auto error = server_->start()) {
    server_.reset();
    app_.reset();
    return error;
  }
  log_.write("boomgrid-webd listening on " + settings_.listen_host + ":" + std::to_string(port()) +
             (settings_.tls_cert_file.empty() ? " (HTTP)" : " (HTTPS)") + ", storage " +
             storage_description(db_config.url) + ", " + std::to_string(settings_.room_servers.size()) +
             " room servers");
  return std::nullopt;
}

std::uint16_t WebService::port() const { return server_ ? server_->port() : 0; }

void WebService::stop() {
  if (server_) {
    server_->stop();
    server_.reset();
    app_.reset();
  }
  log_.flush();
}

}  // namespace boomgrid::web
