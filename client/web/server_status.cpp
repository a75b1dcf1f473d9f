/*
 * Accepts a status answer whose ok is 1 and joins its two counts, as the text they arrived in,
 * with looked-up labels.
 */
#include "client/web/server_status.h"

#include <limits>

namespace boomgrid {

std::optional<std::string> server_status_line(const FormFields& answer, const LanguageLookup& return_lang_txt) {
  // A missing ok falls back to NaN, which is unequal to 1 and so counts as failure.
  if (answer.number_or("ok", std::numeric_limits<double>::quiet_NaN()) != 1) return std::nullopt;
  // With no look-up set, the key itself is shown.
  auto text = [&](std::string_view key) { return return_lang_txt ? return_lang_txt(key) : std::string(key); };
  return text("online") + " " + text("players") + ": " + answer.value_or("player_count") + "   " + text("online") +
         " " + text("rooms") + ": " + answer.value_or("room_count");
}

}  // namespace boomgrid
