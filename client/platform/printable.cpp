/*
 * Turns numbers into text with std::to_chars, which ignores the locale, so the decimal sign is a
 * point everywhere.
 */
#include "client/platform/printable.h"

#include <charconv>
#include <cmath>

namespace boomgrid {

// NaN and the infinities are sorted out first, since the cast to int64_t needs a value that fits.
// 3.0 gives "3", 2.5 gives "2.5" and -0.0 gives "0".
std::string printable(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Whole numbers print without a fraction, as the wire sends counts.
  if (value == std::trunc(value) && std::fabs(value) < 9.0e15) return printable(static_cast<int64_t>(value));
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc{}) return "NaN";
  return std::string(buffer, end);
}

std::string printable(int64_t value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc{}) return "0";
  return std::string(buffer, end);
}

}  // namespace boomgrid
