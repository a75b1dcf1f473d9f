/*
 * Builds the metrics text by appending to one string, text_, so output order is call order and a
 * family has to be opened before its samples are written. Both sample overloads share
 * write_labels, and histogram is spelled out as a run of sample calls. Names and types go in as
 * given; only help texts and label values are escaped.
 */
#include "common/prometheus_text.h"

#include <cmath>
#include <cstdio>

namespace boomgrid {
namespace {

// printf would write "inf" and "nan", which is not how the format spells them. Fifteen significant
// digits keep 0.1 as "0.1" instead of exposing its binary tail.
std::string number_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

}  // namespace

void PrometheusText::family(std::string_view name, std::string_view type, std::string_view help) {
  text_.append("# HELP ").append(name).push_back(' ');
  for (char c : help) {
    if (c == '\\') {
      text_.append("\\\\");
    } else if (c == '\n') {
      text_.append("\\n");
    } else {
      text_.push_back(c);
    }
  }
  text_.append("\n# TYPE ").append(name).push_back(' ');
  text_.append(type).push_back('\n');
}

void PrometheusText::write_labels(const MetricLabels& labels) {
  if (labels.empty()) return;
  text_.push_back('{');
  bool first = true;
  for (const auto& [name, value] : labels) {
    if (!first) text_.push_back(',');
    first = false;
    text_.append(name).append("=\"");
    for (char c : value) {
      // Values stand in quotes, so a quote needs escaping here though not in help text.
      if (c == '\\' || c == '"') {
        text_.push_back('\\');
        text_.push_back(c);
      } else if (c == '\n') {
        text_.append("\\n");
      } else {
        text_.push_back(c);
      }
    }
    text_.push_back('"');
  }
  text_.push_back('}');
}

void PrometheusText::sample(std::string_view name, const MetricLabels& labels, double value) {
  text_.append(name);
  write_labels(labels);
  text_.append(" ").append(number_text(value)).push_back('\n');
}

// Integers bypass number_text, which would round a counter of more than fifteen digits.
void PrometheusText::sample(std::string_view name, const MetricLabels& labels, std::uint64_t value) {
  text_.append(name);
  write_labels(labels);
  text_.append(" ").append(std::to_string(value)).push_back('\n');
}

void PrometheusText::histogram(std::string_view name, const MetricLabels& labels, const std::vector<double>& bounds,
                               const std::vector<std::uint64_t>& cumulative, double sum, std::uint64_t count) {
  const std::string bucket = std::string(name) + "_bucket";
  // Counts must arrive already cumulative, as nothing is added up here. Bounds {0.1, 0.5} with
  // counts {3, 7} and a count of 9 give buckets 3, 7 and, for +Inf, 9.
  for (size_t i = 0; i < bounds.size() && i < cumulative.size(); ++i) {
    MetricLabels with_bound = labels;
    with_bound.emplace_back("le", number_text(bounds[i]));
    sample(bucket, with_bound, cumulative[i]);
  }
  MetricLabels with_inf = labels;
  with_inf.emplace_back("le", "+Inf");
  sample(bucket, with_inf, count);
  sample(std::string(name) + "_sum", labels, sum);
  sample(std::string(name) + "_count", labels, count);
}

}  // namespace boomgrid
