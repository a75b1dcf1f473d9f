/*
 * Holds a line that spans several arrivals: its tail is buffered until the line feed comes, or
 * dropped once past the limit.
 */
#include "line_framing.h"

namespace boomgrid {

void LineFramer::keep_tail(std::string_view tail, Result& result) {
  if (discarding_) return;
  buffer_.append(tail);
  if (fits(buffer_.size())) return;
  std::string().swap(buffer_);
  discarding_ = true;
  result = Result::too_long;
}

std::string LineFramer::complete_buffered(std::string_view end) {
  std::string line;
  line.swap(buffer_);
  line.append(end);
  return line;
}

}  // namespace boomgrid
