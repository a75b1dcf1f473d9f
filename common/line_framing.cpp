#include "line_framing.h"

namespace boomgrid {

LineFramer::Result LineFramer::feed(std::string_view bytes,
                                    const std::function<void(std::string_view)>& on_line) {
  Result result = Result::ok;
  while (!bytes.empty()) {
    size_t lf = bytes.find('\n');
    std::string_view piece = bytes.substr(0, lf);
    if (!discarding_) {
      buffer_.append(piece);
      if (max_line_length_ != 0 && buffer_.size() > max_line_length_) {
        buffer_.clear();
        discarding_ = true;
        result = Result::too_long;
      }
    }
    if (lf == std::string_view::npos) break;
    if (!discarding_) {
      std::string line;
      line.swap(buffer_);
      on_line(line);
    }
    discarding_ = false;
    bytes.remove_prefix(lf + 1);
  }
  return result;
}

}  // namespace boomgrid
