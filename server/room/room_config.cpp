#include "server/room/room_config.h"

#include <algorithm>
#include <charconv>
#include <cctype>

namespace boomgrid::room {
namespace {

template <typename Number>
bool parse_number(std::string_view text, Number& out, Number lowest, Number highest) {
  Number value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  if (value < lowest || value > highest) return false;
  out = value;
  return true;
}

bool parse_size(std::string_view text, std::size_t& out, std::size_t lowest) {
  return parse_number<std::size_t>(text, out, lowest, std::size_t{1} << 40);
}

bool parse_millis(std::string_view text, Millis& out, Millis lowest) {
  return parse_number<Millis>(text, out, lowest, Millis{1} << 40);
}

bool parse_rate(std::string_view text, double& out) {
  return parse_number<double>(text, out, 0.001, 1e9);
}

using Setter = bool (*)(ServerConfig&, std::string_view);

struct Key {
  std::string_view name;
  Setter set;
};

// One row per setting; the order is the order of the documentation.
constexpr Key keys[] = {
    {"listen", [](ServerConfig& c, std::string_view v) { c.listen = v; return !v.empty(); }},
    {"hash_salt", [](ServerConfig& c, std::string_view v) { c.room.hash_salt = v; return true; }},
    {"min_client_version",
     [](ServerConfig& c, std::string_view v) { return parse_number(v, c.room.min_client_version, 0, 1'000'000'000); }},
    {"max_line_length", [](ServerConfig& c, std::string_view v) { return parse_size(v, c.room.max_line_length, 64); }},
    {"max_lines_per_second", [](ServerConfig& c, std::string_view v) { return parse_rate(v, c.room.max_lines_per_second); }},
    {"line_burst", [](ServerConfig& c, std::string_view v) { return parse_rate(v, c.room.line_burst); }},
    {"idle_timeout_ms", [](ServerConfig& c, std::string_view v) { return parse_millis(v, c.room.idle_timeout_ms, 1); }},
    {"max_connections", [](ServerConfig& c, std::string_view v) { return parse_size(v, c.room.max_connections, 1); }},
    {"max_connections_per_address",
     [](ServerConfig& c, std::string_view v) { return parse_size(v, c.room.max_connections_per_address, 1); }},
    {"max_rooms", [](ServerConfig& c, std::string_view v) { return parse_size(v, c.room.max_rooms, 0); }},
    // Two digits at most: the client reads its slot from two characters of "OK".
    {"max_room_players", [](ServerConfig& c, std::string_view v) { return parse_number(v, c.room.max_room_players, 1, 99); }},
    {"clock_interval_ms", [](ServerConfig& c, std::string_view v) { return parse_millis(v, c.room.clock_interval_ms, 1); }},
    {"room_list_limit", [](ServerConfig& c, std::string_view v) { return parse_size(v, c.room.room_list_limit, 0); }},
    {"write_queue_limit", [](ServerConfig& c, std::string_view v) { return parse_size(v, c.front.write_queue_limit, 1024); }},
    {"tick_interval_ms", [](ServerConfig& c, std::string_view v) { return parse_millis(v, c.front.tick_interval_ms, 1); }},
    {"close_linger_ms", [](ServerConfig& c, std::string_view v) { return parse_millis(v, c.front.close_linger_ms, 0); }},
};

std::string_view trim(std::string_view text) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<std::string> config_keys() {
  std::vector<std::string> out;
  for (const Key& key : keys) out.emplace_back(key.name);
  return out;
}

std::string environment_name(std::string_view key) {
  if (key == "hash_salt") return "BOOMGRID_HASH_SALT";
  std::string name = "BOOMGRID_ROOM_";
  for (char ch : key) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  return name;
}

ConfigStatus set_config_value(ServerConfig& config, std::string_view key, std::string_view value) {
  auto found = std::find_if(std::begin(keys), std::end(keys), [&](const Key& k) { return k.name == key; });
  if (found == std::end(keys)) return {"unknown setting '" + std::string(key) + "'"};
  if (!found->set(config, value)) return {"bad value for '" + std::string(key) + "'"};
  return {};
}

ConfigStatus apply_config_text(ServerConfig& config, std::string_view text) {
  int line_number = 0;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = trim(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return {"line " + std::to_string(line_number) + ": expected key=value"};
    ConfigStatus status = set_config_value(config, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    if (!status) return {"line " + std::to_string(line_number) + ": " + status.error};
  }
  return {};
}

ConfigStatus apply_environment(ServerConfig& config, const EnvironmentLookup& lookup) {
  for (const Key& key : keys) {
    std::string name = environment_name(key.name);
    std::optional<std::string> value = lookup(name);
    if (!value) continue;
    ConfigStatus status = set_config_value(config, key.name, *value);
    if (!status) return {name + ": " + status.error};
  }
  return {};
}

}  // namespace boomgrid::room
