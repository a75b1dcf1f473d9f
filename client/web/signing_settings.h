#pragma once
// The five request-signing inputs as client settings, under the names the web
// service reads (signing_string_feed, signing_number_feed_count,
// signing_seed, signing_walk, signing_token_size; BOOMGRID_SIGNING_... in the
// environment), so one configuration serves both sides. Unset names keep
// the shared development defaults.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/request_signature.h"

namespace boomgrid {

// Sets one input by name; an error text for an unknown name or a value out
// of its range (the same ranges the web service accepts).
[[nodiscard]] std::optional<std::string> apply_signing_setting(SigningInputs& inputs, std::string_view name,
                                                               std::string_view value);

// Reads a variable of the environment (or a stand-in for it in tests).
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Applies every BOOMGRID_SIGNING_... variable that is set; stops at the first
// bad one with its error text. Values are secret and never appear in it.
[[nodiscard]] std::optional<std::string> apply_signing_environment(SigningInputs& inputs,
                                                                   const EnvironmentLookup& env);

}  // namespace boomgrid
