#pragma once
// Log-scaled latency histogram in microseconds (about 2% per bucket), cheap to
// record into from one thread and merged after the run.
#include <array>
#include <cmath>
#include <cstdint>

namespace boomgrid::room::bench {

class LatencyHistogram {
 public:
  void record(std::int64_t micros) {
    ++buckets_[index_of(micros)];
    ++count_;
    if (micros > max_) max_ = micros;
  }

  void merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += other.buckets_[i];
    count_ += other.count_;
    if (other.max_ > max_) max_ = other.max_;
  }

  // Upper bound of the bucket that holds the given fraction of the samples.
  [[nodiscard]] std::int64_t quantile(double fraction) const {
    if (count_ == 0) return 0;
    auto wanted = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(count_)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
      seen += buckets_[i];
      if (seen >= wanted) return upper_of(i);
    }
    return max_;
  }

  [[nodiscard]] std::uint64_t count() const { return count_; }
  [[nodiscard]] std::int64_t max() const { return max_; }

 private:
  static constexpr double step = 1.02;
  static constexpr std::size_t bucket_count = 1200;  // 1.02^1200 µs is far beyond any run

  static std::size_t index_of(std::int64_t micros) {
    if (micros < 1) return 0;
    auto index = static_cast<std::size_t>(std::log(static_cast<double>(micros)) / std::log(step)) + 1;
    return index < bucket_count ? index : bucket_count - 1;
  }
  static std::int64_t upper_of(std::size_t index) {
    return index == 0 ? 1 : static_cast<std::int64_t>(std::ceil(std::pow(step, static_cast<double>(index))));
  }

  std::array<std::uint64_t, bucket_count> buckets_{};
  std::uint64_t count_ = 0;
  std::int64_t max_ = 0;
};

}  // namespace boomgrid::room::bench
