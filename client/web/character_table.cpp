/*
 * Finds table rows by kind number, decides which kinds a level unlocks, steps through the kinds in
 * a ring and builds their display texts. The unlock checks go through kind_row, which handles
 * numbers outside the table. No state is kept here; labels come from the caller's lookup.
 */
#include "client/web/character_table.h"

#include "client/platform/printable.h"

namespace boomgrid {

// Kinds count from 1, so kind 1 is table[0]; the pointer refers into the caller's table.
const KindDetail* kind_row(const std::vector<KindDetail>& table, int kind) {
  if (kind < 1 || static_cast<size_t>(kind) > table.size()) return nullptr;
  return &table[static_cast<size_t>(kind) - 1];
}

bool kind_unlocked(const std::vector<KindDetail>& table, int kind, double level) {
  const KindDetail* row = kind_row(table, kind);
  return row != nullptr && level >= row->level_limit;
}

// Checks the whole table, so limits need not ascend: with limits 0, 5, 3, level 4 gives kind 3.
std::optional<int> highest_unlocked_kind(const std::vector<KindDetail>& table, double level) {
  std::optional<int> chosen;
  for (int kind = 1; static_cast<size_t>(kind) <= table.size(); ++kind)
    if (kind_unlocked(table, kind, level)) chosen = kind;
  return chosen;
}

// With 4 kinds, 1 steps back to 4, and so does an out-of-range 9.
int previous_kind(int kind, int kinds) {
  if (kinds < 1) return 1;
  return kind <= 1 || kind > kinds ? kinds : kind - 1;
}

int next_kind(int kind, int kinds) {
  if (kinds < 1) return 1;
  return kind >= kinds || kind < 1 ? 1 : kind + 1;
}

std::vector<std::string> kind_bonus_lines(const KindDetail& row, const LanguageLookup& return_lang_txt) {
  const std::pair<const char*, double> columns[] = {
      {"buff_speed", row.buff_speed}, {"buff_prize", row.buff_prize}, {"buff_range", row.buff_range}};
  std::vector<std::string> lines;
  for (const auto& [key, value] : columns)
    if (value != 0) lines.push_back(return_lang_txt(key) + " +" + printable(value));
  return lines;
}

std::optional<std::string> locked_message_text(const KindDetail& row, double level,
                                               const LanguageLookup& return_lang_txt) {
  if (level >= row.level_limit) return std::nullopt;
  return return_lang_txt("locked") + " " + return_lang_txt("level") + " " + printable(row.level_limit);
}

std::string user_details_line(const std::string& user_name, double level, double score,
                              const LanguageLookup& return_lang_txt) {
  return user_name + "  " + return_lang_txt("level") + ":" + printable(level) + "  " + return_lang_txt("score") +
         ":" + printable(score);
}

}  // namespace boomgrid
