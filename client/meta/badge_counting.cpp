/*
 * Keeps the counting, the popup timing and the paging apart from screen and service. Triggers
 * gather in buckets until they are released, and earned badges wait until a frame call finds the
 * current popup's time over. Time comes in as an argument, so no clock is read here.
 */
#include "client/meta/badge_counting.h"

#include <algorithm>

namespace boomgrid {

void BadgeBuckets::trigger(std::string_view counter_name, int64_t amount) {
  auto same = [&](const BadgeBucket& bucket) { return bucket.counter_name == counter_name; };
  if (auto it = std::find_if(buckets_.begin(), buckets_.end(), same); it != buckets_.end()) {
    ++it->count;
    return;
  }
  buckets_.push_back({std::string(counter_name), amount});
}

bool BadgePopupQueue::gained(EarnedBadge badge) {
  if (waiting_.size() >= kMaxWaiting) return false;
  waiting_.push_back(std::move(badge));
  return true;
}

BadgePopupQueue::Step BadgePopupQueue::frame(int64_t now_ms) {
  if (now_ms < popup_until_ms_) return {};
  // With nothing waiting the end time stays in the past, so later frames ask for the close again
  // until a badge arrives.
  Step step{.close_current = true, .open = std::nullopt};
  if (!waiting_.empty()) {
    step.open = std::move(waiting_.front());
    waiting_.pop_front();
    popup_until_ms_ = now_ms + kPopupMs;
  }
  return step;
}

void BadgePopupQueue::clear() {
  waiting_.clear();
  popup_until_ms_ = 0;
}

PageWindow page_window(size_t size, size_t per_page, int64_t page) {
  PageWindow window;
  if (page < 0 || per_page == 0) return window;
  // With 30 entries, 12 per page, page 2 starts at 24 and ends at 30; 36 < 30 fails, so there is
  // no next button.
  const size_t start = static_cast<size_t>(page) * per_page;
  window.first = std::min(start, size);
  window.end = std::min(size, start + per_page);
  window.previous_shown = page > 0;
  window.next_shown = start + per_page < size;
  return window;
}

}  // namespace boomgrid
