#pragma once
// Table entries as numbers and numbers as the wire writes them. The empty
// text (or blanks) reads as 0; anything that is not a number reads as
// not-a-number, so a comparison with it never holds.
#include <string>
#include <string_view>

#include "client/match/match_host.h"

namespace boomgrid {

[[nodiscard]] double read_wire_number(std::string_view text);
// The shortest decimal text that reads back as the same number (60, -100, 6.2).
[[nodiscard]] std::string wire_text(double value);

// An entry of the table as a number; absent entries read as 0.
[[nodiscard]] double table_number(const SharedTable& table, std::string_view name);
[[nodiscard]] const std::string& table_text(const SharedTable& table, std::string_view name);
[[nodiscard]] bool table_is_one(const SharedTable& table, std::string_view name);
void set_table(SharedTable& table, std::string_view name, double value);
void set_table(SharedTable& table, std::string_view name, std::string value);
// "pl" + id + field: the entries of one player.
[[nodiscard]] std::string pl(int id, std::string_view field);

}  // namespace boomgrid
