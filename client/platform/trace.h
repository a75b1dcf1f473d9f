#pragma once
// The debug trace every platform service writes to. The player never sees it;
// `--trace` sends it to stderr, tests collect it. An empty sink drops lines.
#include <functional>
#include <string_view>

namespace boomgrid {

using Trace = std::function<void(std::string_view line)>;

// Writes one line to a sink that may be empty.
inline void trace_line(const Trace& sink, std::string_view line) {
  if (sink) sink(line);
}

}  // namespace boomgrid
