/*
 * Registers the signing inputs as secret settings that write straight into the caller's object,
 * which must outlive the reader's use. Each chain starts with the registration, because
 * named_in_environment() and secret() act on the setting added last.
 */
#include "common/signing_settings.h"

namespace boomgrid {

void add_signing_settings(SettingsReader& reader, SigningInputs& inputs) {
  reader.text("signing_string_feed", inputs.string_feed).named_in_environment("BOOMGRID_SIGNING_STRING_FEED").secret();
  reader.integer("signing_number_feed_count", inputs.number_feed_count, 1, 1'000'000)
      .named_in_environment("BOOMGRID_SIGNING_NUMBER_FEED_COUNT")
      .secret();
  reader.integer("signing_seed", inputs.seed, 0, 9'999'999).named_in_environment("BOOMGRID_SIGNING_SEED").secret();
  reader.integer("signing_walk", inputs.walk, 0, 99).named_in_environment("BOOMGRID_SIGNING_WALK").secret();
  reader.integer("signing_token_size", inputs.token_size, 1, 9)
      .named_in_environment("BOOMGRID_SIGNING_TOKEN_SIZE")
      .secret();
}

}  // namespace boomgrid
