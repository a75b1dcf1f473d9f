#pragma once
// The one log line format of both servers: an RFC 3339 UTC time with
// milliseconds, a level, the program, an optional request id and the message.
// As text:  2026-12-25T01:19:13.123Z info webd [r00000001a2b3c4d5] message
// As JSON:  {"time":"...","level":"info","program":"webd","request_id":"...","message":"..."}
// Escaping of control bytes inside the message is the caller's (or the log
// sink's) business; JSON lines are always valid JSON.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid {

enum class LogLevel { debug, info, warning, error };
enum class LogFormat { text, json };

[[nodiscard]] std::string_view log_level_name(LogLevel level);

// "text" or "json"; nullopt for anything else.
[[nodiscard]] std::optional<LogFormat> parse_log_format(std::string_view name);

// RFC 3339 in UTC with milliseconds: 2026-12-25T01:19:13.123Z.
[[nodiscard]] std::string rfc3339_utc(std::chrono::system_clock::time_point when);

struct LogRecord {
  std::chrono::system_clock::time_point time;
  LogLevel level = LogLevel::info;
  std::string_view program;     // "webd", "roomd"
  std::string_view request_id;  // empty outside a request
  std::string_view message;
};

// One line without its line feed.
[[nodiscard]] std::string format_log_line(LogFormat format, const LogRecord& record);
// The same line added to the end of `out`, for a log that gathers many lines
// in one buffer without a string of its own for each.
void append_log_line(std::string& out, LogFormat format, const LogRecord& record);

}  // namespace boomgrid
