/*
 * Turns one record into a text or JSON line, added to the end of a string the caller owns. The
 * time is first written into a fixed array on the stack and copied from there. In JSON the
 * program, request id and message pass through the escaper, while time and level come from fixed
 * alphabets and go in raw.
 */
#include "common/log_line.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace boomgrid {
namespace {

// JSON string escaping of our own: the servers' common library does not pull
// in a JSON library for one field type.
void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  // Unsigned, because where char is signed a byte from 0x80 up would be negative, pass the `<
  // 0x20` test and be escaped as a control character.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out.append(escaped);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

}  // namespace

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "info";
}

std::optional<LogFormat> parse_log_format(std::string_view name) {
  if (name == "text") return LogFormat::text;
  if (name == "json") return LogFormat::json;
  return std::nullopt;
}

namespace {

constexpr size_t rfc3339_size = 24;  // 2026-12-25T01:19:13.123Z

void write_rfc3339_utc(std::chrono::system_clock::time_point when, char (&text)[rfc3339_size]) {
  using namespace std::chrono;
  const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  int fraction = static_cast<int>(millis % 1000);
  // Division truncates toward zero, so a time before 1970 can leave a negative remainder: -1 ms
  // gives second 0 and fraction -1, corrected to second -1 and fraction 999.
  if (fraction < 0) {
    fraction += 1000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Written digit by digit: every log line has one, and a formatted print
  // costs several times as much. The clock's range (1678 to 2262) keeps the
  // year at four digits.
  const int year = utc.tm_year + 1900;
  constexpr std::string_view pattern = "0000-00-00T00:00:00.000Z";
  std::copy(pattern.begin(), pattern.end(), text);
  // `end` is the index of the field's last digit and filling runs leftwards: put(22, 123, 3)
  // writes 3 at 22, 2 at 21 and 1 at 20. The pattern's separators stay untouched.
  auto put = [&text](size_t end, int value, int digits) {
    for (int i = 0; i < digits; ++i, value /= 10) text[end - static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(3, year, 4);
  put(6, utc.tm_mon + 1, 2);
  put(9, utc.tm_mday, 2);
  put(12, utc.tm_hour, 2);
  put(15, utc.tm_min, 2);
  put(18, utc.tm_sec, 2);
  put(22, fraction, 3);
}

}  // namespace

std::string rfc3339_utc(std::chrono::system_clock::time_point when) {
  char text[rfc3339_size];
  write_rfc3339_utc(when, text);
  return std::string(text, rfc3339_size);
}

std::string format_log_line(LogFormat format, const LogRecord& record) {
  std::string line;
  line.reserve(64 + record.message.size());
  append_log_line(line, format, record);
  return line;
}

void append_log_line(std::string& line, LogFormat format, const LogRecord& record) {
  char time_text[rfc3339_size];
  write_rfc3339_utc(record.time, time_text);
  // The array has no terminating zero, so the length must be given.
  const std::string_view time(time_text, rfc3339_size);
  if (format == LogFormat::json) {
    line.append("{\"time\":\"").append(time).append("\",\"level\":\"").append(log_level_name(record.level));
    line.append("\",\"program\":");
    append_json_string(line, record.program);
    if (!record.request_id.empty()) {
      line.append(",\"request_id\":");
      append_json_string(line, record.request_id);
    }
    line.append(",\"message\":");
    append_json_string(line, record.message);
    line.push_back('}');
    return;
  }
  line.append(time).push_back(' ');
  line.append(log_level_name(record.level)).push_back(' ');
  line.append(record.program);
  if (!record.request_id.empty()) line.append(" [").append(record.request_id).push_back(']');
  line.push_back(' ');
  line.append(record.message);
}

}  // namespace boomgrid
