#pragma once
// One line per request and the service's own notices. The sink is injected so
// an embedding program (or a test) can route the lines; the default writes to
// standard error. Callers never pass secrets, passwords or request bodies.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace boomgrid::web {

using LogSink = std::function<void(std::string_view line)>;

[[nodiscard]] LogSink stderr_log_sink();

class RequestLog {
 public:
  explicit RequestLog(LogSink sink) : sink_(std::move(sink)) {}

  // Thread-safe: lines from parallel requests never interleave.
  void write(std::string_view line);

 private:
  std::mutex mutex_;
  LogSink sink_;
};

}  // namespace boomgrid::web
