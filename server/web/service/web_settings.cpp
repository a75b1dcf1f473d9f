#include "server/web/service/web_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>

#ifndef BOOMGRID_ASSETS_DIR
#define BOOMGRID_ASSETS_DIR "assets"
#endif

namespace boomgrid::web {
namespace {

using Setter = std::function<std::optional<std::string>(WebSettings&, const std::string&)>;

struct SettingEntry {
  const char* name;
  Setter apply;
};

std::string trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

std::optional<long long> parse_integer(const std::string& text) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Stores the number if it lies in [min, max]; otherwise the complaint.
template <class T>
[[nodiscard]] std::optional<std::string> set_integer(T& target, const std::string& text, long long min, long long max) {
  auto value = parse_integer(text);
  if (!value || *value < min || *value > max)
    return "expects a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  target = static_cast<T>(*value);
  return std::nullopt;
}

template <class T>
Setter integer_setting(T WebSettings::*field, long long min, long long max) {
  return [field, min, max](WebSettings& s, const std::string& text) { return set_integer(s.*field, text, min, max); };
}

Setter text_setting(std::string WebSettings::*field) {
  return [field](WebSettings& s, const std::string& text) -> std::optional<std::string> {
    s.*field = text;
    return std::nullopt;
  };
}

template <class T>
Setter signing_integer(T SigningInputs::*field, long long min, long long max) {
  return [field, min, max](WebSettings& s, const std::string& text) {
    return set_integer(s.signing.*field, text, min, max);
  };
}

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

const std::vector<SettingEntry>& setting_table() {
  // Built once per call site; the table itself holds no state that changes.
  static const std::vector<SettingEntry> table = {
      {"listen_host", text_setting(&WebSettings::listen_host)},
      {"listen_port", integer_setting(&WebSettings::listen_port, 0, 65535)},
      {"io_threads", integer_setting(&WebSettings::io_threads, 1, 256)},
      {"worker_threads", integer_setting(&WebSettings::worker_threads, 1, 1024)},
      {"tls_cert_file", text_setting(&WebSettings::tls_cert_file)},
      {"tls_key_file", text_setting(&WebSettings::tls_key_file)},
      {"idle_connection_ms", integer_setting(&WebSettings::idle_connection_ms, 100, 86'400'000)},
      {"max_connections", integer_setting(&WebSettings::max_connections, 1, 1'000'000)},
      {"db", text_setting(&WebSettings::db)},
      {"db_password", text_setting(&WebSettings::db_password)},
      {"data_dir", text_setting(&WebSettings::data_dir)},
      {"assets_dir", text_setting(&WebSettings::assets_dir)},
      {"sqlite_synchronous",
       [](WebSettings& s, const std::string& text) -> std::optional<std::string> {
         if (text != "NORMAL" && text != "FULL") return "expects NORMAL or FULL";
         s.sqlite_synchronous = text;
         return std::nullopt;
       }},
      {"signing_string_feed",
       [](WebSettings& s, const std::string& text) -> std::optional<std::string> {
         s.signing.string_feed = text;
         return std::nullopt;
       }},
      {"signing_number_feed_count", signing_integer(&SigningInputs::number_feed_count, 1, 1'000'000)},
      {"signing_seed", signing_integer(&SigningInputs::seed, 0, 9'999'999)},
      {"signing_walk", signing_integer(&SigningInputs::walk, 0, 99)},
      {"signing_token_size", signing_integer(&SigningInputs::token_size, 1, 9)},
      {"room_servers",
       [](WebSettings& s, const std::string& text) -> std::optional<std::string> {
         auto list = parse_server_list(text);
         if (!list) return "expects HOST:PORT,HOST:PORT";
         s.room_servers = *list;
         return std::nullopt;
       }},
      {"server_status_cache_ms", integer_setting(&WebSettings::server_status_cache_ms, 0, 3'600'000)},
      {"room_status_timeout_ms", integer_setting(&WebSettings::room_status_timeout_ms, 10, 60'000)},
      {"max_body_bytes", integer_setting(&WebSettings::max_body_bytes, 256, 1 << 20)},
      {"max_field_bytes", integer_setting(&WebSettings::max_field_bytes, 64, 1 << 20)},
      {"max_score_per_request", integer_setting(&WebSettings::max_score_per_request, 0, 1'000'000)},
      {"max_coins_per_request", integer_setting(&WebSettings::max_coins_per_request, 1, 1'000'000)},
      {"max_badge_count_per_request", integer_setting(&WebSettings::max_badge_count_per_request, 1, 1'000'000)},
      {"login_grant_ms", integer_setting(&WebSettings::login_grant_ms, 1'000, 3'600'000)},
      {"session_idle_ms", integer_setting(&WebSettings::session_idle_ms, 60'000, 365LL * 86'400'000)},
      {"login_limit_per_name", integer_setting(&WebSettings::login_limit_per_name, 0, 1'000'000'000)},
      {"login_limit_per_address", integer_setting(&WebSettings::login_limit_per_address, 0, 1'000'000'000)},
      {"login_limit_window_ms", integer_setting(&WebSettings::login_limit_window_ms, 1'000, 86'400'000)},
      {"password_ops_limit", integer_setting(&WebSettings::password_ops_limit, 1, 64)},
      {"password_mem_limit", integer_setting(&WebSettings::password_mem_limit, 8192, 1LL << 32)},
      {"password_hash_concurrency", integer_setting(&WebSettings::password_hash_concurrency, 1, 256)},
      {"trusted_proxies",
       [](WebSettings& s, const std::string& text) -> std::optional<std::string> {
         s.trusted_proxies = split_list(text);
         return std::nullopt;
       }},
      {"log_requests",
       [](WebSettings& s, const std::string& text) -> std::optional<std::string> {
         if (text == "1" || text == "true" || text == "on") {
           s.log_requests = true;
         } else if (text == "0" || text == "false" || text == "off") {
           s.log_requests = false;
         } else {
           return "expects true or false";
         }
         return std::nullopt;
       }},
  };
  return table;
}

std::string env_name(const std::string& name) {
  std::string out = "BOOMGRID_";
  for (char c : name) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

std::string default_assets_dir() { return BOOMGRID_ASSETS_DIR; }

WebSettings default_web_settings() {
  WebSettings s;
  s.assets_dir = default_assets_dir();
  return s;
}

std::vector<std::string> setting_names() {
  std::vector<std::string> names;
  for (const auto& entry : setting_table()) names.emplace_back(entry.name);
  return names;
}

std::optional<std::string> apply_setting(WebSettings& settings, const std::string& name, const std::string& value) {
  for (const auto& entry : setting_table()) {
    if (name != entry.name) continue;
    auto error = entry.apply(settings, value);
    if (error) return "setting " + name + ": " + *error;
    return std::nullopt;
  }
  return "unknown setting " + name;
}

std::optional<std::string> apply_config_file(WebSettings& settings, const std::string& path) {
  std::ifstream in(path);
  if (!in) return "cannot read the config file " + path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') continue;
    size_t eq = text.find('=');
    if (eq == std::string::npos) return path + ":" + std::to_string(number) + ": expects name = value";
    // The message names the setting, never its value: values may be secrets.
    auto error = apply_setting(settings, trim(text.substr(0, eq)), trim(text.substr(eq + 1)));
    if (error) return path + ":" + std::to_string(number) + ": " + *error;
  }
  return std::nullopt;
}

EnvironmentReader process_environment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> apply_environment(WebSettings& settings, const EnvironmentReader& env) {
  for (const auto& entry : setting_table()) {
    const std::string var = env_name(entry.name);
    auto value = env(var);
    if (!value) continue;
    auto error = entry.apply(settings, trim(*value));
    if (error) return var + ": " + *error;
  }
  return std::nullopt;
}

std::optional<RoomServerAddress> parse_host_port(const std::string& text) {
  std::string host;
  std::string port_text;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
    host = text.substr(1, close - 1);
    port_text = text.substr(close + 2);
  } else {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  }
  auto port = parse_integer(port_text);
  if (host.empty() || !port || *port < 0 || *port > 65535) return std::nullopt;
  return RoomServerAddress{host, static_cast<std::uint16_t>(*port)};
}

std::optional<std::vector<RoomServerAddress>> parse_server_list(const std::string& text) {
  std::vector<RoomServerAddress> out;
  for (const auto& piece : split_list(text)) {
    auto address = parse_host_port(piece);
    if (!address || address->port == 0) return std::nullopt;
    out.push_back(*address);
  }
  return out;
}

bool connection_string_has_password(const std::string& db) {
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

std::optional<std::string> validate_settings(const WebSettings& s) {
  if (s.tls_cert_file.empty() != s.tls_key_file.empty())
    return "tls_cert_file and tls_key_file go together";
  if (generate_signing_secret(s.signing).empty()) return "the signing inputs give an empty secret";
  if (s.assets_dir.empty()) return "assets_dir is empty";
  const bool sqlite = s.db.empty() || s.db.starts_with("sqlite:");
  const bool postgres = s.db.starts_with("postgresql://") || s.db.starts_with("postgres://");
  if (!sqlite && !postgres) return "db expects sqlite:PATH or postgresql://...";
  return std::nullopt;
}

}  // namespace boomgrid::web
