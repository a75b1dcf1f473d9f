#pragma once
// Cuts a byte stream into lines ended by a line feed. The unfinished tail is
// kept for the next arrival. A line longer than the limit is reported once,
// and its bytes are thrown away up to the next line feed.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace boomgrid {

class LineFramer {
 public:
  enum class Result { ok, too_long };

  explicit LineFramer(size_t max_line_length = 0)  // 0: no limit
      : max_line_length_(max_line_length) {}

  // Calls `on_line` for every complete line (without its line feed; a
  // carriage return before it is kept, callers decide). Returns too_long if a
  // line passed the limit during this call; lines around it still arrive.
  Result feed(std::string_view bytes, const std::function<void(std::string_view)>& on_line);

  [[nodiscard]] const std::string& pending() const { return buffer_; }
  void clear() {
    buffer_.clear();
    discarding_ = false;
  }

 private:
  size_t max_line_length_;
  std::string buffer_;
  bool discarding_ = false;
};

}  // namespace boomgrid
