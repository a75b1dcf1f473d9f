#pragma once
// Items due at whole milliseconds, taken when their time has come. A hashed
// timing wheel: one bucket per millisecond of a fixed span, so adding,
// removing and finding what is due cost the same however many items there
// are, and a tick looks only at the buckets of the milliseconds it passed.
// (A sorted tree of thousands of rooms' clock events cost a rebalancing and a
// walk through cold nodes for every event, at every tick.)
//
// Items stay where the caller keeps them; the wheel holds pointers, and each
// item carries its own due time and its place in its bucket
// (`wheel_at`, `wheel_place`), so that removing one needs no search. An item
// due further ahead than the span waits in its bucket for the lap it is due.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace boomgrid::room {

template <class Item>
class TimingWheel {
 public:
  using Millis = std::int64_t;

  // `span_ms` is rounded up to a power of two: items due within it of the
  // last time taken are found in one lap.
  explicit TimingWheel(Millis span_ms) : buckets_(round_up(span_ms)), mask_(buckets_.size() - 1) {}

  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::size_t size() const { return count_; }

  // `item` must not be in the wheel already.
  void add(Item& item, Millis at) {
    item.wheel_at = at;
    // Due at a millisecond already taken (added while taking): it goes with
    // the items being taken now rather than a whole lap later.
    std::vector<Item*>& bucket = at <= taken_through_ ? overdue_ : bucket_of(at);
    item.wheel_place = bucket.size();
    bucket.push_back(&item);
    ++count_;
  }

  // `item` must be in the wheel.
  void remove(Item& item) {
    std::vector<Item*>& bucket = bucket_holding(item);
    take_out(bucket, item.wheel_place);
  }

  // Takes every item due at or before `now` out of the wheel and hands it to
  // `visit`, earliest millisecond first; `visit` may add items again, and
  // those already due are taken in the same call.
  template <class Visit>
  void take_due(Millis now, Visit&& visit) {
    if (now > taken_through_) take_buckets(now, visit);
    while (!overdue_.empty()) {
      Item& item = *overdue_.back();
      take_out(overdue_, overdue_.size() - 1);
      visit(item);
    }
  }

 private:
  template <class Visit>
  void take_buckets(Millis now, Visit& visit) {
    const Millis first = now - taken_through_ > static_cast<Millis>(buckets_.size())
                             ? now - static_cast<Millis>(buckets_.size()) + 1
                             : taken_through_ + 1;
    for (Millis at = first; at <= now; ++at) {
      taken_through_ = at - 1;
      std::vector<Item*>& bucket = bucket_of(at);
      for (std::size_t i = 0; i < bucket.size();) {
        Item& item = *bucket[i];
        if (item.wheel_at > now) {
          ++i;  // due in a later lap
          continue;
        }
        take_out(bucket, i);
        visit(item);
      }
    }
    taken_through_ = now;
  }

  static std::size_t round_up(Millis span_ms) {
    std::size_t size = 1;
    while (static_cast<Millis>(size) < span_ms && size < max_buckets) size <<= 1;
    return size;
  }

  std::vector<Item*>& bucket_of(Millis at) { return buckets_[static_cast<std::size_t>(at) & mask_]; }

  std::vector<Item*>& bucket_holding(const Item& item) {
    std::vector<Item*>& home = bucket_of(item.wheel_at);
    if (item.wheel_place < home.size() && home[item.wheel_place] == &item) return home;
    return overdue_;
  }

  // The last item of the bucket takes the place of the one leaving.
  void take_out(std::vector<Item*>& bucket, std::size_t place) {
    Item* last = bucket.back();
    bucket[place] = last;
    last->wheel_place = place;
    bucket.pop_back();
    --count_;
  }

  // A longer span costs memory for buckets that are mostly empty; items due
  // further ahead wait in their bucket for their lap instead.
  static constexpr std::size_t max_buckets = 1 << 14;

  std::vector<std::vector<Item*>> buckets_;
  std::size_t mask_;
  std::vector<Item*> overdue_;
  Millis taken_through_ = std::numeric_limits<Millis>::min() / 2;
  std::size_t count_ = 0;
};

}  // namespace boomgrid::room
