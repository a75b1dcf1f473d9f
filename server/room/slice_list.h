#pragma once
// The stretches of the round's buffer queued for one connection during a
// loop round, in order. A receiver gets one to three of them in a round, so
// the first few live inside the list itself: queueing and writing a line
// touches the connection's own memory only, not a separate heap block that
// the kernel's work of the round has long pushed out of the cache.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace boomgrid::room {

struct RoundSlice {
  std::uint32_t offset;
  std::uint32_t size;
};

class SliceList {
 public:
  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::size_t size() const { return count_; }

  [[nodiscard]] RoundSlice& operator[](std::size_t i) { return i < inline_capacity ? first_[i] : more_[i - inline_capacity]; }
  [[nodiscard]] RoundSlice& back() { return (*this)[count_ - 1]; }

  void push_back(RoundSlice slice) {
    if (count_ < inline_capacity) {
      first_[count_] = slice;
    } else {
      more_.push_back(slice);
    }
    ++count_;
  }

  // Keeps the overflow's memory for the next round unless it grew large.
  void clear() {
    count_ = 0;
    more_.clear();
    if (more_.capacity() > kept_overflow) std::vector<RoundSlice>().swap(more_);
  }

 private:
  static constexpr std::size_t inline_capacity = 4;
  static constexpr std::size_t kept_overflow = 64;

  std::array<RoundSlice, inline_capacity> first_{};
  std::size_t count_ = 0;
  std::vector<RoundSlice> more_;
};

}  // namespace boomgrid::room
