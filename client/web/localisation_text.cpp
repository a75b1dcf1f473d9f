/*
 * Undoes the text's own percent-encoding through the shared codec.
 */
#include "client/web/localisation_text.h"

#include "common/percent_codec.h"

namespace boomgrid {

std::string decode_language_text(std::string_view stored) { return percent_decode_keeping(stored, ""); }

}  // namespace boomgrid
