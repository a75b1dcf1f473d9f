#pragma once
// Cuts a byte stream into lines ended by a line feed. The unfinished tail is
// kept for the next arrival. A line longer than the limit is reported once,
// and its bytes are thrown away up to the next line feed.
#include <cstddef>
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
  // A line that arrived whole is handed over straight from `bytes`, without
  // a copy; only the unfinished tail is kept, and its buffer is let go once
  // the line is complete, so an idle connection holds none.
  template <class OnLine>
  Result feed(std::string_view bytes, OnLine&& on_line) {
    Result result = Result::ok;
    while (!bytes.empty()) {
      const size_t lf = bytes.find('\n');
      if (lf == std::string_view::npos) {
        keep_tail(bytes, result);
        break;
      }
      const std::string_view piece = bytes.substr(0, lf);
      bytes.remove_prefix(lf + 1);
      if (discarding_) {
        discarding_ = false;
        continue;
      }
      if (buffer_.empty()) {
        if (fits(piece.size())) {
          on_line(piece);
        } else {
          result = Result::too_long;
        }
        continue;
      }
      const std::string line = complete_buffered(piece);
      if (fits(line.size())) {
        on_line(std::string_view(line));
      } else {
        result = Result::too_long;
      }
    }
    return result;
  }

  [[nodiscard]] const std::string& pending() const { return buffer_; }
  void clear() {
    buffer_.clear();
    discarding_ = false;
  }

 private:
  [[nodiscard]] bool fits(size_t size) const { return max_line_length_ == 0 || size <= max_line_length_; }
  void keep_tail(std::string_view tail, Result& result);
  // The kept tail with `end` appended; the framer keeps nothing after it.
  [[nodiscard]] std::string complete_buffered(std::string_view end);

  size_t max_line_length_;
  std::string buffer_;
  bool discarding_ = false;
};

}  // namespace boomgrid
