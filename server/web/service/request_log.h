#pragma once
// One line per request and the service's own notices. Lines are handed to the
// sink in batches from a thread of the log's own, so a request never waits
// for a write to a terminal or file. The sink is injected so an embedding
// program (or a test) can route the lines; the default writes to standard
// error. Callers never pass secrets, passwords or request bodies.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <cstdint>
#include <vector>

namespace boomgrid::web {

// Receives lines in order, without line feed; called from the log's thread
// only. An empty sink means standard error, written a batch at a time.
using LogSink = std::function<void(std::string_view line)>;

class RequestLog {
 public:
  explicit RequestLog(LogSink sink);
  ~RequestLog();  // delivers what is still pending
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Thread-safe; the line reaches the sink within a tenth of a second.
  void write(std::string_view line);
  // Returns once every line written so far has reached the sink.
  void flush();

 private:
  void deliver_loop();

  LogSink sink_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable delivered_;
  std::vector<std::string> pending_;
  std::uint64_t written_ = 0;
  std::uint64_t delivered_count_ = 0;
  bool flush_requested_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace boomgrid::web
