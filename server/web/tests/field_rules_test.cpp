/*
 * Checks the rules for integer fields and user names in request forms, mostly at the edges where a
 * value stops being accepted.
 */
#include "server/web/api/field_rules.h"

#include <gtest/gtest.h>

namespace boomgrid::web {
namespace {

TEST(FieldRules, IntegersAreWholeDecimalNumbersInRange) {
  const FormFields fields{{"a", "12"}, {"b", "-3"}, {"c", "1.0"}, {"d", " 4"}, {"e", ""}, {"f", "99999999999999999999"}};
  // The same 12 passes with an upper limit of 100 and fails with 11.
  EXPECT_EQ(integer_field(fields, "a", 0, 100), 12);
  EXPECT_EQ(integer_field(fields, "a", 0, 11), std::nullopt);
  EXPECT_EQ(integer_field(fields, "b", -5, 0), -3);
  // The value of f does not fit in 64 bits; an empty field and a missing one also give nullopt.
  for (const char* name : {"c", "d", "e", "f", "missing"}) EXPECT_EQ(integer_field(fields, name, -100, 100), std::nullopt) << name;
}

TEST(FieldRules, UserNames) {
  struct Case {
    std::string name;
    bool accepted;
  };
  // Quotes and letters outside ASCII are allowed; control characters, a leading space and
  // malformed UTF-8 are not. 32 letters pass and 33 fail.
  const Case cases[] = {
      {"abc", true},
      {"ab", false},
      {"x'); DROP TABLE users;--", true},
      {"Grüße", true},
      {"İlk", true},
      {std::string(32, 'n'), true},
      {std::string(33, 'n'), false},
      {"tab\there", false},
      {"line\nfeed", false},
      {" lead", false},
      {"bad\xC3", false},           // cut UTF-8
      {"over\xC0\xAFlong", false},  // overlong "/"
      {"\xED\xA0\x80xx", false},    // surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(!username_problem(c.name).has_value(), c.accepted) << c.name;
}

}  // namespace
}  // namespace boomgrid::web
