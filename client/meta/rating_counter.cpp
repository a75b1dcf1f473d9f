/*
 * Works out the rating counter's next step from the stored text alone; reading, writing and
 * showing are left to the caller.
 */
#include "client/meta/rating_counter.h"

#include <charconv>

namespace boomgrid {

RatingStep rate_notification_step(const std::optional<std::string>& stored, int limit) {
  long long count = 0;
  const bool whole = stored.has_value() && !stored->empty() &&
                     std::from_chars(stored->data(), stored->data() + stored->size(), count).ptr ==
                         stored->data() + stored->size();
  if (!whole) return {.store = std::string("1"), .show_bubble = false};
  if (count < limit) return {.store = std::to_string(count + 1), .show_bubble = false};
  // With a limit of 7, "6" stores "7", and the following call shows the bubble without storing.
  if (count == limit) return {.store = std::nullopt, .show_bubble = true};
  return {};
}

}  // namespace boomgrid
