/*
 * Translates between the text entries of the shared table and numbers. Reading goes from
 * table_number through read_wire_number, and writing from set_table through wire_text, so both
 * directions keep to one number format. That format and the naming of player entries come from the
 * rules' own helpers.
 */
#include "client/match/wire_values.h"

#include "client/match/rules/match_variables.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace boomgrid {

double read_wire_number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return 0;
  // std::from_chars does not accept a leading plus sign, so it is dropped by hand.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that does not fit, so "12abc" ends early and is refused.
  // "inf" does parse, and the finite test turns it away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::numeric_limits<double>::quiet_NaN();
  return value;
}

std::string wire_text(double value) { return rules::wire_number(value); }

double table_number(const SharedTable& table, std::string_view name) {
  const auto entry = table.find(name);
  return entry == table.end() ? 0 : read_wire_number(entry->second);
}

const std::string& table_text(const SharedTable& table, std::string_view name) {
  // Static, so the reference returned for an absent entry outlives the call.
  static const std::string none;
  const auto entry = table.find(name);
  return entry == table.end() ? none : entry->second;
}

bool table_is_one(const SharedTable& table, std::string_view name) { return table_number(table, name) == 1; }

void set_table(SharedTable& table, std::string_view name, double value) {
  table.insert_or_assign(std::string(name), wire_text(value));
}

void set_table(SharedTable& table, std::string_view name, std::string value) {
  table.insert_or_assign(std::string(name), std::move(value));
}

std::string pl(int id, std::string_view field) { return rules::player_variable(id, field); }

}  // namespace boomgrid
