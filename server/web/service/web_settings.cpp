/*
 * Describes each setting of the web service once, as a name bound to a field with its range or
 * parser, and builds the other operations on that description. Setting one value, reading a file
 * and reading the environment each make a short-lived reader over the caller's WebSettings, so
 * whichever is applied last wins. List values are split and trimmed on the way in and joined again
 * when shown. Single values are checked as they are set, but rules that span several fields wait
 * for validate_settings, which has to run once all sources are applied. The worker and connection
 * counts are derived from the finished settings.
 */
#include "server/web/service/web_settings.h"

#include "common/installed_paths.h"
#include "common/signing_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>


namespace boomgrid::web {
namespace {

// Text of nothing but whitespace gives an empty string. The casts matter because isspace is
// undefined for negative char values.
std::string trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

// Empty pieces are dropped, so "a, ,b," gives "a" and "b", and an empty text gives an empty list.
// The last piece has no comma after it; its end is set to the text's size, which moves start past
// the end and finishes the loop.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string piece = trim(std::string_view(text).substr(start, comma - start));
    if (!piece.empty()) out.push_back(piece);
    start = comma + 1;
  }
  return out;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += (out.empty() ? "" : ",") + piece;
  return out;
}

std::string server_list_text(const std::vector<RoomServerAddress>& servers) {
  std::vector<std::string> pieces;
  for (const RoomServerAddress& server : servers) {
    // A colon in the host marks an IPv6 literal. parse_host_port strips the brackets, so they are
    // put back here: "::1" with port 7000 becomes "[::1]:7000", which parses to the same address.
    const bool v6 = server.host.find(':') != std::string::npos;
    pieces.push_back((v6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port));
  }
  return joined(pieces);
}

// Before both servers took the BOOMGRID_<PROGRAM>_<NAME> form the web
// service's settings were BOOMGRID_<NAME>; those names are still read.
std::string older_environment_name(std::string_view name) {
  std::string out = "BOOMGRID_";
  for (char c : name) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

// Works on the setting registered last, so the registration has to be the argument itself: by the
// time this body runs, back() is that new entry. For "listen_port" it adds BOOMGRID_LISTEN_PORT.
void keep_older_name(SettingsReader& reader) {
  reader.also_named_in_environment(older_environment_name(reader.settings().back().name));
}

}  // namespace

std::string default_assets_dir() { return installed_assets_dir(); }

// A plain WebSettings leaves assets_dir empty, which validate_settings refuses; this fills in the
// installed folder.
WebSettings default_web_settings() {
  WebSettings s;
  s.assets_dir = default_assets_dir();
  return s;
}

// The lambdas below hold a reference to s, so the caller's object must outlive the returned
// reader. A new setting needs its field in WebSettings and one registration here; the name list,
// file and environment then pick it up.
SettingsReader web_settings_reader(WebSettings& s) {
  SettingsReader reader("WEB");
  keep_older_name(reader.text("listen_host", s.listen_host));
  keep_older_name(reader.integer("listen_port", s.listen_port, 0, 65535));
  keep_older_name(reader.integer("io_threads", s.io_threads, 1, 256));
  keep_older_name(reader.integer("worker_threads", s.worker_threads, 0, 1024));
  keep_older_name(reader.text("tls_cert_file", s.tls_cert_file));
  keep_older_name(reader.text("tls_key_file", s.tls_key_file));
  keep_older_name(reader.integer("idle_connection_ms", s.idle_connection_ms, 100, 86'400'000));
  keep_older_name(reader.integer("max_connections", s.max_connections, 1, 1'000'000));
  // Settings registered without keep_older_name have no BOOMGRID_<NAME> form in the environment.
  reader.integer("max_connections_per_address", s.max_connections_per_address, 1, 1'000'000);
  reader.integer("request_start_ms", s.request_start_ms, 10, 3'600'000);
  reader.integer("request_header_ms", s.request_header_ms, 10, 3'600'000);
  // Secret like db_password, because a connection string can carry a password of its own.
  keep_older_name(reader.text("db", s.db).secret());
  keep_older_name(reader.text("db_password", s.db_password).secret());
  keep_older_name(reader.text("data_dir", s.data_dir));
  keep_older_name(reader.text("assets_dir", s.assets_dir));
  // A custom setting takes two functions: one checks and stores the text, returning an error text
  // or nullopt, and the other gives the current value back as text. The comparison is exact, so
  // "full" is refused.
  keep_older_name(reader.custom(
      "sqlite_synchronous",
      [&s](std::string_view text) -> std::optional<std::string> {
        if (text != "NORMAL" && text != "FULL") return "expects NORMAL or FULL";
        s.sqlite_synchronous = text;
        return std::nullopt;
      },
      [&s] { return s.sqlite_synchronous; }));
  add_signing_settings(reader, s.signing);
  keep_older_name(reader.custom(
      "room_servers",
      [&s](std::string_view text) -> std::optional<std::string> {
        auto list = parse_server_list(std::string(text));
        if (!list) return "expects HOST:PORT,HOST:PORT";
        // Reached only when the whole list parsed; one bad entry leaves the previous servers in
        // place. An empty text is valid and clears the list.
        s.room_servers = *list;
        return std::nullopt;
      },
      [&s] { return server_list_text(s.room_servers); }));
  keep_older_name(reader.integer("server_status_cache_ms", s.server_status_cache_ms, 0, 3'600'000));
  keep_older_name(reader.integer("room_status_timeout_ms", s.room_status_timeout_ms, 10, 60'000));
  // 1 << 20 is 1,048,576 bytes, the ceiling for a whole body as well as for a single field.
  keep_older_name(reader.integer("max_body_bytes", s.max_body_bytes, 256, 1 << 20));
  keep_older_name(reader.integer("max_field_bytes", s.max_field_bytes, 64, 1 << 20));
  keep_older_name(reader.integer("max_score_per_request", s.max_score_per_request, 0, 1'000'000));
  keep_older_name(reader.integer("max_coins_per_request", s.max_coins_per_request, 1, 1'000'000));
  keep_older_name(reader.integer("max_badge_count_per_request", s.max_badge_count_per_request, 1, 1'000'000));
  reader.integer("gain_score_per_match", s.gain_score_per_match, 0, 1'000'000'000);
  reader.integer("gain_coins_per_match", s.gain_coins_per_match, 1, 1'000'000'000);
  reader.integer("gain_match_ms", s.gain_match_ms, 1, 86'400'000);
  reader.integer("gain_burst_matches", s.gain_burst_matches, 1, 1'000'000);
  keep_older_name(reader.integer("login_grant_ms", s.login_grant_ms, 1'000, 3'600'000));
  // A year is 31,536,000,000 ms, more than 32 bits hold; the LL suffix makes the product 64-bit.
  keep_older_name(reader.integer("session_idle_ms", s.session_idle_ms, 60'000, 365LL * 86'400'000));
  reader.integer("login_free_failures", s.login_free_failures, 0, 1'000'000'000);
  reader.integer("login_first_delay_ms", s.login_first_delay_ms, 1, 86'400'000);
  reader.integer("login_max_delay_ms", s.login_max_delay_ms, 1, 86'400'000);
  keep_older_name(reader.integer("login_limit_per_address", s.login_limit_per_address, 0, 1'000'000'000));
  keep_older_name(reader.integer("login_limit_window_ms", s.login_limit_window_ms, 1'000, 86'400'000));
  keep_older_name(reader.integer("password_ops_limit", s.password_ops_limit, 1, 64));
  // The upper end is 4 GiB, again written with LL because shifting a 32-bit int by 32 is
  // undefined.
  keep_older_name(reader.integer("password_mem_limit", s.password_mem_limit, 8192, 1LL << 32));
  keep_older_name(reader.integer("password_hash_concurrency", s.password_hash_concurrency, 1, 256));
  keep_older_name(reader.custom(
      "trusted_proxies",
      [&s](std::string_view text) -> std::optional<std::string> {
        s.trusted_proxies = split_list(std::string(text));
        return std::nullopt;
      },
      [&s] { return joined(s.trusted_proxies); }));
  keep_older_name(reader.flag("log_requests", s.log_requests));
  reader.custom(
      "log_format",
      [&s](std::string_view text) -> std::optional<std::string> {
        auto format = parse_log_format(text);
        if (!format) return "expects text or json";
        s.log_format = *format;
        return std::nullopt;
      },
      [&s] { return std::string(s.log_format == LogFormat::json ? "json" : "text"); });
  reader.text("log_file", s.log_file);
  reader.integer("shutdown_timeout_ms", s.shutdown_timeout_ms, 0, 3'600'000);
  reader.custom(
      "metrics_allow",
      [&s](std::string_view text) -> std::optional<std::string> {
        // Replaces the list instead of adding to it: naming one address drops the two loopback
        // defaults unless they are repeated, and an empty value leaves no entry.
        s.metrics_allow = split_list(std::string(text));
        return std::nullopt;
      },
      [&s] { return joined(s.metrics_allow); });
  reader.integer("ready_timeout_ms", s.ready_timeout_ms, 10, 60'000);
  reader.integer("db_connections", s.db_connections, 1, 1024);
  reader.integer("db_statement_timeout_ms", s.db_statement_timeout_ms, 100, 3'600'000);
  reader.integer("db_connect_timeout_ms", s.db_connect_timeout_ms, 1'000, 600'000);
  reader.integer("db_keepalive_idle_s", s.db_keepalive_idle_s, 1, 86'400);
  reader.integer("db_keepalive_interval_s", s.db_keepalive_interval_s, 1, 86'400);
  reader.integer("db_keepalive_count", s.db_keepalive_count, 1, 100);
  reader.integer("db_retry_min_ms", s.db_retry_min_ms, 10, 600'000);
  reader.integer("db_retry_max_ms", s.db_retry_max_ms, 10, 3'600'000);
  reader.integer("room_server_probe_ms", s.room_server_probe_ms, 100, 3'600'000);
  reader.integer("room_server_fresh_ms", s.room_server_fresh_ms, 100, 86'400'000);
  return reader;
}

std::vector<std::string> setting_names() {
  // The reader needs an object to bind to; its values don't matter, and the names are collected
  // while it still exists.
  WebSettings scratch;
  return web_settings_reader(scratch).names();
}

std::optional<std::string> apply_setting(WebSettings& settings, const std::string& name, const std::string& value) {
  return web_settings_reader(settings).set(name, value);
}

std::optional<std::string> apply_config_file(WebSettings& settings, const std::string& path) {
  return web_settings_reader(settings).apply_file(path);
}

std::optional<std::string> apply_environment(WebSettings& settings, const EnvironmentLookup& env) {
  return web_settings_reader(settings).apply_environment(env);
}

// Gives nullopt for a missing port, an empty host or a port outside 0 to 65535. Port 0 passes
// here; parse_server_list is the one that refuses it.
std::optional<RoomServerAddress> parse_host_port(const std::string& text) {
  std::string host;
  std::string port_text;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    // The size test comes before the index, so text ending at the bracket is refused without
    // reading past it. In "[::1]:7000" the bracket closes at 4, the host is the three characters
    // from 1, and the port starts at 6.
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
    host = text.substr(1, close - 1);
    port_text = text.substr(close + 2);
  } else {
    // Splits at the last colon, so an IPv6 host needs the bracket form to keep its own colons
    // apart from the port's.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  }
  auto port = read_whole_number(port_text);
  // The range is checked before the cast to 16 bits, which would turn 65536 into 0.
  if (host.empty() || !port || *port < 0 || *port > 65535) return std::nullopt;
  return RoomServerAddress{host, static_cast<std::uint16_t>(*port)};
}

std::optional<std::vector<RoomServerAddress>> parse_server_list(const std::string& text) {
  std::vector<RoomServerAddress> out;
  for (const auto& piece : split_list(text)) {
    auto address = parse_host_port(piece);
    // Port 0 means "pick one" when listening, but is no port to reach a server at. One bad entry
    // rejects the whole list.
    if (!address || address->port == 0) return std::nullopt;
    out.push_back(*address);
  }
  return out;
}

bool connection_string_has_password(const std::string& db) {
  // Covers the key=value form and a URL's query, wherever the key stands in the text.
  if (db.find("password=") != std::string::npos) return true;
  size_t scheme = db.find("://");
  if (scheme == std::string::npos) return false;
  size_t authority = scheme + 3;
  size_t at = db.find('@', authority);
  if (at == std::string::npos) return false;
  size_t slash = db.find('/', authority);
  if (slash != std::string::npos && slash < at) return false;
  return db.substr(authority, at - authority).find(':') != std::string::npos;
}

namespace {

// An empty db stands for the default SQLite file, so it must be ruled out along with the sqlite:
// prefix.
bool on_postgresql(const WebSettings& s) { return !s.db.empty() && !s.db.starts_with("sqlite:"); }

}  // namespace

int worker_count(const WebSettings& s) {
  if (s.worker_threads > 0) return s.worker_threads;
  return on_postgresql(s) ? 32 : 8;
}

int database_connection_count(const WebSettings& s) {
  const int workers = worker_count(s);
  // With 32 workers and db_connections 4 the pool has 4; with worker_threads 2 it has 2, since
  // more connections than workers would sit idle.
  return on_postgresql(s) ? std::min(workers, s.db_connections) : workers;
}

// Returns the first problem found, not a list. assets_dir must already be filled in, as start does
// before calling this.
std::optional<std::string> validate_settings(const WebSettings& s) {
  // Unequal means exactly one of the two is set; both empty is plain HTTP.
  if (s.tls_cert_file.empty() != s.tls_key_file.empty())
    return "tls_cert_file and tls_key_file go together";
  if (generate_signing_secret(s.signing).empty()) return "the signing inputs give an empty secret";
  if (s.assets_dir.empty()) return "assets_dir is empty";
  const bool sqlite = s.db.empty() || s.db.starts_with("sqlite:");
  const bool postgres = s.db.starts_with("postgresql://") || s.db.starts_with("postgres://");
  if (!sqlite && !postgres) return "db expects sqlite:PATH or postgresql://...";
  // Equal values are allowed and give a constant wait between attempts.
  if (s.db_retry_min_ms > s.db_retry_max_ms) return "db_retry_min_ms must not exceed db_retry_max_ms";
  return std::nullopt;
}

}  // namespace boomgrid::web
