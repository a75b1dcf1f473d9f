/*
 * Checks that form fields survive encoding and parsing in order, and how the parser and the
 * percent decoder treat irregular input.
 */
#include "common/form_fields.h"
#include "common/percent_codec.h"

#include <gtest/gtest.h>

using namespace boomgrid;

TEST(FormFields, RoundTripKeepsOrderAndEscapes) {
  FormFields f{{"username", "Red Fox"}, {"pw", "a&b=c%"}, {"empty", ""}};
  std::string body = encode_form(f);
  EXPECT_EQ(body, "username=Red%20Fox&pw=a%26b%3Dc%25&empty=");
  EXPECT_EQ(parse_form(body), f);
}

TEST(FormFields, ParseRules) {
  // Empty pieces between & signs are skipped, and a plus reads as a space.
  EXPECT_EQ(parse_form("a=1&&b=x+y&"), (FormFields{{"a", "1"}, {"b", "x y"}}));
  EXPECT_EQ(parse_form(""), FormFields{});
  // One piece without = fails the whole parse, while a second = belongs to the value.
  EXPECT_FALSE(parse_form("a=1&broken").has_value());
  EXPECT_EQ(parse_form("a=1=2")->value_or("a"), "1=2");
}

TEST(FormFields, NumbersCompareAsNumbers) {
  FormFields f{{"ok", "1.0"}, {"bad", "x"}};
  EXPECT_EQ(f.number_or("ok", 0), 1);
  EXPECT_EQ(f.number_or("bad", -7), -7);
  EXPECT_EQ(f.number_or("missing", -1), -1);
}

TEST(PercentCodec, MalformedEscapesStay) {
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%zz%41"), "%zzA");
  EXPECT_EQ(percent_decode("%u00e4"), "\xC3\xA4");
  // Escapes of the listed characters stay encoded, so a decoded & cannot be mistaken for a
  // separator.
  EXPECT_EQ(percent_decode_keeping("%26%41", "&"), "%26A");
}
