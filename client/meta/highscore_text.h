#pragma once
// The text of one high-score list as the lobby shows it.
#include <string>

#include "common/form_fields.h"

namespace boomgrid {

// The most lines a list shows.
inline constexpr int kHighscoreLines = 30;

// One line per entry, in the service's order, at most kHighscoreLines:
// "<n>- <username_i> / <score_i>\n", numbered from 1. An answer without
// `score_cnt` (or with a count that is not a whole positive number) gives "".
[[nodiscard]] std::string highscore_list_text(const FormFields& answer);

}  // namespace boomgrid
