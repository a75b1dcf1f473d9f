/*
 * Keeps each timer in two maps: entries_ finds it by id, order_ sorts it by due time and sequence.
 * Both must change together, because cancel rebuilds the order_ key from the entry's due_ms and
 * seq.
 */
#include "client/platform/timer_queue.h"

namespace boomgrid {

TimerId TimerQueue::add(int64_t due_ms, int64_t interval_ms, std::function<void()> handler) {
  const TimerId id = next_id_++;
  const uint64_t seq = next_seq_++;
  entries_.emplace(id, Entry{due_ms, interval_ms, seq,
                             std::make_shared<std::function<void()>>(std::move(handler))});
  order_.emplace(OrderKey{due_ms, seq}, id);
  return id;
}

bool TimerQueue::cancel(TimerId id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  order_.erase(OrderKey{it->second.due_ms, it->second.seq});
  entries_.erase(it);
  return true;
}

std::optional<int64_t> TimerQueue::next_due() const {
  if (order_.empty()) return std::nullopt;
  return order_.begin()->first.first;
}

std::optional<TimerQueue::Fired> TimerQueue::pop_due(int64_t now_ms, uint64_t marker) {
  for (auto it = order_.begin(); it != order_.end() && it->first.first <= now_ms; ++it) {
    // Skips rather than stops, since an older timer that is also due may sort after a newer one.
    if (it->first.second >= marker) continue;
    const TimerId id = it->second;
    Entry& entry = entries_.at(id);
    Fired fired{id, entry.handler};
    order_.erase(it);
    if (entry.interval_ms <= 0) {
      entries_.erase(id);
      return fired;
    }
    int64_t next = entry.due_ms + entry.interval_ms;
    // With interval 50, a tick due at 100 and popped at 120 is next due at 150; popped at 1000, at
    // 1050.
    if (next <= now_ms) next = now_ms + entry.interval_ms;
    entry.due_ms = next;
    entry.seq = next_seq_++;
    order_.emplace(OrderKey{entry.due_ms, entry.seq}, id);
    return fired;
  }
  return std::nullopt;
}

}  // namespace boomgrid
