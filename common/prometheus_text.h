#pragma once
// Writes the Prometheus text exposition format (version 0.0.4): each metric
// family opened once with its HELP and TYPE lines, then its samples. Both
// servers' /metrics answers are built with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boomgrid {

inline constexpr std::string_view prometheus_content_type = "text/plain; version=0.0.4; charset=utf-8";

using MetricLabels = std::vector<std::pair<std::string_view, std::string>>;

class PrometheusText {
 public:
  // type: "counter", "gauge" or "histogram".
  void family(std::string_view name, std::string_view type, std::string_view help);
  void sample(std::string_view name, const MetricLabels& labels, double value);
  void sample(std::string_view name, const MetricLabels& labels, std::uint64_t value);
  void sample(std::string_view name, double value) { sample(name, {}, value); }
  void sample(std::string_view name, std::uint64_t value) { sample(name, {}, value); }

  // One whole histogram of the family `name`: cumulative counts per upper
  // bound (seconds), then +Inf, _sum and _count.
  void histogram(std::string_view name, const MetricLabels& labels, const std::vector<double>& bounds,
                 const std::vector<std::uint64_t>& cumulative, double sum, std::uint64_t count);

  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  void write_labels(const MetricLabels& labels);
  std::string text_;
};

}  // namespace boomgrid
