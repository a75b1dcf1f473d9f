#include "server/web/service/request_log.h"

#include <cstdio>

namespace boomgrid::web {

LogSink stderr_log_sink() {
  return [](std::string_view line) {
    std::string out(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
  };
}

void RequestLog::write(std::string_view line) {
  if (!sink_) return;
  std::lock_guard lock(mutex_);
  sink_(line);
}

}  // namespace boomgrid::web
