/*
 * Checks that RequestLog holds back repeats of the same failure and reports them later as one
 * count. Collected stands in for the log's output and keeps the lines in the order they were
 * written.
 */
#include "server/web/service/request_log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace boomgrid::web {
namespace {

struct Collected {
  std::mutex mutex;
  std::vector<std::string> lines;
  LogSink sink() {
    // Holds a pointer to this object, so Collected must outlive the log that uses the sink.
    return [this](std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
    };
  }
};

TEST(RequestLog, AFailureThatRepeatsIsWrittenOnceWithItsCount) {
  Collected out;
  RequestLog log(out.sink());
  for (int i = 0; i < 1000; ++i) log.write_repeating(LogLevel::error, "storage: connection refused");
  log.write(LogLevel::info, "a request line", "00000000000000aa");
  // The first of the 1000 calls above was written and the other 999 only counted; this one makes
  // the count 1000.
  log.write_repeating(LogLevel::error, "storage: connection refused");
  log.write_repeating(LogLevel::error, "storage: no answer within the time-out");
  // Asks for counts still held back, so the summary is the last of the four lines.
  log.flush();
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_TRUE(out.lines[0].ends_with(" error webd storage: connection refused")) << out.lines[0];
  EXPECT_TRUE(out.lines[1].ends_with(" info webd [00000000000000aa] a request line")) << out.lines[1];
  EXPECT_TRUE(out.lines[2].ends_with(" error webd storage: no answer within the time-out")) << out.lines[2];
  // Other lines between equal failures, even other failures, do not break the count.
  EXPECT_TRUE(out.lines[3].ends_with(" error webd the message came 1000 more times: storage: connection refused"))
      << out.lines[3];
}

}  // namespace
}  // namespace boomgrid::web
