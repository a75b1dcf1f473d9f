#pragma once
// The standard error of a program a test has started, read on a thread of its
// own as it comes, so that the test can wait for a line without a deadlock on a
// full pipe and read the whole log once the program has ended.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace boomgrid::process_testing {

class ChildLog {
 public:
  ChildLog() = default;
  // Waits for the reader, which ends when every writer of the pipe has closed
  // it: stop the program first.
  ~ChildLog();
  ChildLog(const ChildLog&) = delete;
  ChildLog& operator=(const ChildLog&) = delete;

  // Reads from the read end of a pipe (and closes it at its end).
  void start(int fd);
  // True once the log holds `text`, waiting up to `limit`.
  [[nodiscard]] bool wait_for(std::string_view text, std::chrono::milliseconds limit);
  // The number that follows the first `marker`, once it has come; nullopt when
  // the program closed its log or `limit` passed without it.
  [[nodiscard]] std::optional<long> wait_for_number_after(std::string_view marker, std::chrono::milliseconds limit);
  // Waits up to `limit` until the program has closed its log; true when it has.
  bool wait_for_end(std::chrono::milliseconds limit);
  [[nodiscard]] std::string text();

 private:
  void read(int fd);

  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string log_;
  bool closed_ = false;
};

}  // namespace boomgrid::process_testing
