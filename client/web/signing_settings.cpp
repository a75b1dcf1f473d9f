/*
 * Each call builds a new reader bound to the caller's inputs, so accepted values go straight into
 * them and nothing is kept between calls.
 */
#include "client/web/signing_settings.h"

#include "common/signing_settings.h"

namespace boomgrid {
namespace {

// The reader writes through to inputs and must not outlive them.
SettingsReader signing_reader(SigningInputs& inputs) {
  SettingsReader reader("");
  add_signing_settings(reader, inputs);
  return reader;
}

}  // namespace

std::optional<std::string> apply_signing_setting(SigningInputs& inputs, std::string_view name,
                                                 std::string_view value) {
  return signing_reader(inputs).set(name, value);
}

std::optional<std::string> apply_signing_environment(SigningInputs& inputs, const EnvironmentLookup& env) {
  return signing_reader(inputs).apply_environment(env);
}

}  // namespace boomgrid
