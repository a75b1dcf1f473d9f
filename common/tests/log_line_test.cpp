/*
 * Checks the two log formats against a fixed time, so that the expected lines can be written out
 * in full. The text cases cover a record with a request id and one without, and the JSON case
 * parses the line back instead of comparing its spelling. The time formatter is also tested by
 * itself, on both sides of the epoch.
 */
#include "common/log_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace boomgrid {
namespace {

using namespace std::chrono;

// 2026-12-25T01:19:13.123Z
const system_clock::time_point sample_time = system_clock::time_point(milliseconds(1'798'161'553'123));

TEST(LogLine, TextCarriesTimeLevelProgramAndRequestId) {
  EXPECT_EQ(format_log_line(LogFormat::text, {sample_time, LogLevel::warning, "webd", "r1f", "database down"}),
            "2026-12-25T01:19:13.123Z warning webd [r1f] database down");
  EXPECT_EQ(format_log_line(LogFormat::text, {sample_time, LogLevel::info, "roomd", "", "room 3 ended"}),
            "2026-12-25T01:19:13.123Z info roomd room 3 ended");
}

TEST(LogLine, TimeHasEveryFieldInItsPlace) {
  // The split into seconds and milliseconds must round down, not towards zero: -1 ms is second -1
  // plus 999 ms. The year 2000 is a leap year because 400 divides it.
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59.999Z"},           // before the epoch the fraction still counts up
      {951'782'400'007, "2000-02-29T00:00:00.007Z"},  // a leap day, a fraction below ten
      {1'798'161'553'123, "2026-12-25T01:19:13.123Z"},
      {7'258'118'399'999, "2199-12-31T23:59:59.999Z"},
      {-5'364'662'400'000, "1800-01-01T00:00:00.000Z"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rfc3339_utc(system_clock::time_point(milliseconds(c.ms))), c.text) << c.ms;
}

TEST(LogLine, JsonIsOneValidObjectWhateverTheMessageHolds) {
  const std::string message = "quote \" backslash \\ newline \n bell \x07 umlaut \xc3\xa4";
  const std::string line = format_log_line(LogFormat::json, {sample_time, LogLevel::error, "webd", "r2", message});
  // A raw line feed would break one record into two lines, so it must be escaped.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const auto parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["time"], "2026-12-25T01:19:13.123Z");
  EXPECT_EQ(parsed["level"], "error");
  EXPECT_EQ(parsed["program"], "webd");
  EXPECT_EQ(parsed["request_id"], "r2");
  EXPECT_EQ(parsed["message"], message);
  // An empty request id leaves the key out altogether instead of writing an empty string.
  EXPECT_FALSE(nlohmann::json::parse(format_log_line(LogFormat::json, {sample_time, LogLevel::info, "roomd", "", "x"}))
                   .contains("request_id"));
}

TEST(LogLine, FormatNames) {
  EXPECT_EQ(parse_log_format("text"), LogFormat::text);
  EXPECT_EQ(parse_log_format("json"), LogFormat::json);
  EXPECT_EQ(parse_log_format("JSON"), std::nullopt);
}

}  // namespace
}  // namespace boomgrid
