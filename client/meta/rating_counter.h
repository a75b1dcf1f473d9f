#pragma once
// The rating prompt's counter: kept in the settings store as a whole number
// from 1 to 8, counted up at each start screen set-up until the limit.
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid {

struct RatingStep {
  std::optional<std::string> store;  // the value to store, if any
  bool show_bubble = false;
};

// With the stored text (nullopt when missing) and the limit (7): missing or
// not a whole number stores 1; below the limit stores one more; at the limit
// shows the bubble; above it, nothing.
[[nodiscard]] RatingStep rate_notification_step(const std::optional<std::string>& stored, int limit);

}  // namespace boomgrid
