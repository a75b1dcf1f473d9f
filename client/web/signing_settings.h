#pragma once
// The five request-signing inputs as client settings, under the names and
// ranges the web service reads (common/signing_settings.h; BOOMGRID_SIGNING_...
// in the environment), so one configuration serves both sides. Unset names
// keep the shared development defaults.
#include <optional>
#include <string>
#include <string_view>

#include "common/request_signature.h"
#include "common/settings_reader.h"

namespace boomgrid {

// Sets one input by name; an error text for an unknown name or a value out
// of its range.
[[nodiscard]] std::optional<std::string> apply_signing_setting(SigningInputs& inputs, std::string_view name,
                                                               std::string_view value);

// Applies every BOOMGRID_SIGNING_... variable that is set; stops at the first
// bad one with its error text. Values are secret and never appear in it.
[[nodiscard]] std::optional<std::string> apply_signing_environment(SigningInputs& inputs,
                                                                   const EnvironmentLookup& env);

}  // namespace boomgrid
