/*
 * Binds every setting name to a field of ServerConfig, with its allowed range, in one table. The
 * file, text, environment and single-value setters all build that table over the caller's config
 * and let the reader write through it, so a key behaves the same whatever its source. Later calls
 * overwrite earlier ones, so the caller's order decides precedence. Rules that span several
 * settings are left to check_config, to be called once the sources are merged.
 */
#include "server/room/room_config.h"

#include <filesystem>

namespace boomgrid::room {
namespace {

// 2^40, a shared upper bound for sizes, counts and times. As milliseconds it is about 34 years,
// which still leaves sums such as now + interval far from overflowing 64 bits.
constexpr long long size_ceiling = 1LL << 40;

// No error becomes an empty string, which ConfigStatus reads as success.
ConfigStatus status_of(std::optional<std::string> error) { return {error.value_or(std::string())}; }

}  // namespace

// The returned reader holds references into `config`, so it must not outlive it.
SettingsReader room_settings_reader(ServerConfig& config) {
  SettingsReader reader("ROOM");
  RoomSettings& room = config.room;
  FrontSettings& front = config.front;
  reader.custom(
      "listen",
      [&config](std::string_view value) -> std::optional<std::string> {
        // Custom setters answer with a message to refuse a value and with nullopt to accept it.
        // The form of the address is not examined here.
        if (value.empty()) return "expects HOST:PORT";
        config.listen = value;
        return std::nullopt;
      },
      [&config] { return config.listen; });
  reader.text("hash_salt", room.hash_salt).named_in_environment("BOOMGRID_HASH_SALT").secret();
  reader.integer("min_client_version", room.min_client_version, 0, 1'000'000'000);
  reader.integer("max_line_length", room.max_line_length, 64, size_ceiling);
  reader.decimal("max_lines_per_second", room.max_lines_per_second, 0.001, 1e9);
  reader.decimal("line_burst", room.line_burst, 0.001, 1e9);
  reader.integer("idle_timeout_ms", room.idle_timeout_ms, 1, size_ceiling);
  reader.integer("max_connections", room.max_connections, 1, size_ceiling);
  reader.integer("max_connections_per_address", room.max_connections_per_address, 1, size_ceiling);
  reader.integer("max_rooms", room.max_rooms, 0, size_ceiling);
  // Two digits at most: the client reads its slot from two characters of "OK".
  reader.integer("max_room_players", room.max_room_players, 1, 99);
  // The minimum of 1 matters: start_clock takes a remainder by this interval, and zero would
  // divide by zero.
  reader.integer("clock_interval_ms", room.clock_interval_ms, 1, size_ceiling);
  reader.integer("room_list_limit", room.room_list_limit, 0, size_ceiling);
  reader.integer("room_list_max_bytes", room.room_list_max_bytes, 64, size_ceiling);
  reader.decimal("room_lists_per_second", room.room_lists_per_second, 0.001, 1e9);
  reader.decimal("room_list_burst", room.room_list_burst, 1, 1e9);
  reader.integer("max_room_arguments", room.max_room_arguments, 64, size_ceiling);
  reader.integer("max_dynamic_arguments", room.max_dynamic_arguments, 0, size_ceiling);
  reader.integer("max_rooms_per_address", room.max_rooms_per_address, 1, size_ceiling);
  reader.integer("kick_grace_ms", room.kick_grace_ms, 0, size_ceiling);
  reader.integer("write_queue_limit", front.write_queue_limit, 1024, size_ceiling);
  reader.integer("tick_interval_ms", front.tick_interval_ms, 1, size_ceiling);
  reader.integer("close_linger_ms", front.close_linger_ms, 0, size_ceiling);
  OperationSettings& operation = config.operation;
  reader.custom(
      "log_format",
      [&operation](std::string_view value) -> std::optional<std::string> {
        auto format = parse_log_format(value);
        if (!format) return "expects text or json";
        operation.log_format = *format;
        return std::nullopt;
      },
      [&operation] { return std::string(operation.log_format == LogFormat::json ? "json" : "text"); });
  reader.text("log_file", operation.log_file);
  reader.integer("drain_timeout_ms", operation.drain_timeout_ms, 0, size_ceiling);
  reader.text("admin_listen", operation.admin_listen);
  reader.text("record_dir", operation.record_dir);
  reader.integer("record_max_bytes", operation.record_max_bytes, 1024, size_ceiling);
  reader.custom(
      "metrics_allow",
      [&operation](std::string_view value) -> std::optional<std::string> {
        // Cleared first, so a value from a later source replaces the list instead of adding to it,
        // and an empty value leaves the list empty.
        operation.metrics_allow.clear();
        while (!value.empty()) {
          const size_t comma = value.find(',');
          std::string_view piece = value.substr(0, comma);
          while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
          while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
          if (!piece.empty()) operation.metrics_allow.emplace_back(piece);
          // Steps past the comma, or to the end when there is none, so the loop always finishes.
          // "a, ,b" gives the two entries "a" and "b", because blank pieces are skipped.
          value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
        }
        return std::nullopt;
      },
      [&operation] {
        std::string text;
        // Joined with commas and no blanks, a form that the setter above reads back into the same
        // list.
        for (const std::string& address : operation.metrics_allow) text += (text.empty() ? "" : ",") + address;
        return text;
      });
  return reader;
}

std::vector<std::string> config_keys() {
  // The table needs some config to bind to; the names do not depend on its values.
  ServerConfig scratch;
  return room_settings_reader(scratch).names();
}

std::string environment_name(std::string_view key) {
  ServerConfig scratch;
  const SettingsReader reader = room_settings_reader(scratch);
  const SettingsReader::Setting* setting = reader.find(key);
  // Returned by value because the setting belongs to the local reader. An unknown key gives an
  // empty string.
  return setting != nullptr ? setting->environment : std::string();
}

ConfigStatus set_config_value(ServerConfig& config, std::string_view key, std::string_view value) {
  return status_of(room_settings_reader(config).set(key, value));
}

ConfigStatus apply_config_text(ServerConfig& config, std::string_view text) {
  return status_of(room_settings_reader(config).apply_text(text));
}

ConfigStatus apply_config_file(ServerConfig& config, const std::string& path) {
  return status_of(room_settings_reader(config).apply_file(path));
}

ConfigStatus check_config(const ServerConfig& config) {
  // The answer joins a lobby connection's queue, which holds little else.
  if (config.room.room_list_max_bytes > config.front.write_queue_limit / 2) {
    return {"room_list_max_bytes must be at most half of write_queue_limit"};
  }
  // This overload of is_directory does not throw. A path that is missing or cannot be examined
  // gives false and is reported as not a folder, so the error code itself is not needed.
  std::error_code ignored;
  if (!config.operation.record_dir.empty() && !std::filesystem::is_directory(config.operation.record_dir, ignored)) {
    return {"record_dir " + config.operation.record_dir + " is not a folder"};
  }
  return {};
}

// The variables are read through `lookup`, so a caller can supply values other than those of the
// real process environment.
ConfigStatus apply_environment(ServerConfig& config, const EnvironmentLookup& lookup) {
  return status_of(room_settings_reader(config).apply_environment(lookup));
}

}  // namespace boomgrid::room
