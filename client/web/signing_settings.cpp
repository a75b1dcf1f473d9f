#include "client/web/signing_settings.h"

#include <array>
#include <cctype>
#include <charconv>

namespace boomgrid {
namespace {

struct IntegerInput {
  std::string_view name;
  long long SigningInputs::*field;
  long long min;
  long long max;
};

constexpr std::array<IntegerInput, 4> kIntegerInputs = {{
    {"signing_number_feed_count", &SigningInputs::number_feed_count, 1, 1'000'000},
    {"signing_seed", &SigningInputs::seed, 0, 9'999'999},
    {"signing_walk", &SigningInputs::walk, 0, 99},
    {"signing_token_size", &SigningInputs::token_size, 1, 9},
}};

constexpr std::string_view kStringFeed = "signing_string_feed";

std::string environment_name(std::string_view name) {
  std::string out = "BOOMGRID_";
  for (char c : name) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

std::optional<std::string> apply_signing_setting(SigningInputs& inputs, std::string_view name,
                                                 std::string_view value) {
  if (name == kStringFeed) {
    inputs.string_feed = std::string(value);
    return std::nullopt;
  }
  for (const auto& input : kIntegerInputs) {
    if (name != input.name) continue;
    long long number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size() || number < input.min || number > input.max) {
      return std::string(name) + " expects a whole number from " + std::to_string(input.min) + " to " +
             std::to_string(input.max);
    }
    inputs.*input.field = number;
    return std::nullopt;
  }
  return "unknown signing setting " + std::string(name);
}

std::optional<std::string> apply_signing_environment(SigningInputs& inputs, const EnvironmentLookup& env) {
  if (!env) return std::nullopt;
  std::array<std::string_view, kIntegerInputs.size() + 1> names{kStringFeed};
  for (size_t i = 0; i < kIntegerInputs.size(); ++i) names[i + 1] = kIntegerInputs[i].name;
  for (auto name : names) {
    auto value = env(environment_name(name));
    if (!value) continue;
    if (auto error = apply_signing_setting(inputs, name, *value)) return error;
  }
  return std::nullopt;
}

}  // namespace boomgrid
