#pragma once
// The five request-signing inputs as settings, one definition for the client
// and the web service so both accept the same names and ranges. They are
// shared secrets, so their environment names carry no program word:
// BOOMGRID_SIGNING_STRING_FEED, _NUMBER_FEED_COUNT, _SEED, _WALK, _TOKEN_SIZE.
#include "common/request_signature.h"
#include "common/settings_reader.h"

namespace boomgrid {

void add_signing_settings(SettingsReader& reader, SigningInputs& inputs);

}  // namespace boomgrid
