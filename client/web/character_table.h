#pragma once
// The rules of the character table: which kinds a level unlocks, how the
// preview steps through the kinds, and the texts the character details show
// for a kind. Pure functions, so the rules can be checked without a screen.
#include <optional>
#include <string>
#include <vector>

#include "client/web/server_status.h"

namespace boomgrid {

// One row of the character table: the level at which a kind unlocks and its
// three bonuses.
struct KindDetail {
  int level_limit = 0;
  double buff_speed = 0;
  double buff_prize = 0;
  double buff_range = 0;
};


// Kind k (from 1) of `table`, or nullptr when the table has no such row.
[[nodiscard]] const KindDetail* kind_row(const std::vector<KindDetail>& table, int kind);

// A kind is unlocked when the level has reached its level limit; a kind the
// table does not hold is never unlocked.
[[nodiscard]] bool kind_unlocked(const std::vector<KindDetail>& table, int kind, double level);

// The last kind, in table order, that the level unlocks; nullopt when none is.
[[nodiscard]] std::optional<int> highest_unlocked_kind(const std::vector<KindDetail>& table, double level);

// Stepping through `kinds` kinds: before kind 1 comes the last, after the last comes kind 1.
[[nodiscard]] int previous_kind(int kind, int kinds);
[[nodiscard]] int next_kind(int kind, int kinds);

// One line per bonus the kind carries, speed, prize and range in that order,
// skipping those of 0: the bonus's language text, " +" and the value
// ("Speed +0.2").
[[nodiscard]] std::vector<std::string> kind_bonus_lines(const KindDetail& row, const LanguageLookup& return_lang_txt);

// "Unlocks at Level 18" for a kind the level has not reached; nullopt when it is unlocked.
[[nodiscard]] std::optional<std::string> locked_message_text(const KindDetail& row, double level,
                                                             const LanguageLookup& return_lang_txt);

// The character details' line: name, level and score.
[[nodiscard]] std::string user_details_line(const std::string& user_name, double level, double score,
                                            const LanguageLookup& return_lang_txt);

}  // namespace boomgrid
