#pragma once
// The badge counters of one player between two releases, and the queue of
// earned badges waiting for their popup.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boomgrid {

// One counter and how often it was counted since the last release.
struct BadgeBucket {
  std::string counter_name;
  int64_t count = 0;
  bool operator==(const BadgeBucket&) const = default;
};

// At most one bucket per name, in the order the names were first counted.
class BadgeBuckets {
 public:
  // A new name gets a bucket of `amount`; a known one grows by 1 (every
  // trigger in the game passes 1).
  void trigger(std::string_view counter_name, int64_t amount = 1);
  // The buckets in order; none are left.
  [[nodiscard]] std::vector<BadgeBucket> release() { return std::exchange(buckets_, {}); }
  void clear() { buckets_.clear(); }
  [[nodiscard]] const std::vector<BadgeBucket>& buckets() const { return buckets_; }

 private:
  std::vector<BadgeBucket> buckets_;
};

// A badge the service reported as just earned.
struct EarnedBadge {
  std::string badge_name;  // as the service gave it
  std::string image;       // the image key
  std::string badge_id;
  bool operator==(const EarnedBadge&) const = default;
};

// Popups show one at a time for kPopupMs each, in arrival order; at most
// kMaxWaiting wait, and a badge earned while that many wait gets none.
class BadgePopupQueue {
 public:
  static constexpr size_t kMaxWaiting = 4;
  static constexpr int64_t kPopupMs = 5000;

  // True when queued.
  bool gained(EarnedBadge badge);
  // One match frame at `now_ms`: until the current popup's time has passed,
  // nothing (nullopt). Then the next badge to open (its time starts now), or
  // a badge-less answer telling the caller to close the popup.
  struct Step {
    bool close_current = false;
    std::optional<EarnedBadge> open;
  };
  [[nodiscard]] Step frame(int64_t now_ms);
  void clear();
  [[nodiscard]] const std::deque<EarnedBadge>& waiting() const { return waiting_; }
  [[nodiscard]] int64_t popup_until_ms() const { return popup_until_ms_; }

 private:
  std::deque<EarnedBadge> waiting_;
  int64_t popup_until_ms_ = 0;  // badge_popup_timer
};

// Which entries of a paged list one page shows, and which page buttons.
struct PageWindow {
  size_t first = 0;
  size_t end = 0;  // one past the last shown
  bool previous_shown = false;
  bool next_shown = false;
  bool operator==(const PageWindow&) const = default;
};

// Pages of `per_page` entries of a list of `size`, page 0 first.
[[nodiscard]] PageWindow page_window(size_t size, size_t per_page, int64_t page);

}  // namespace boomgrid
