#include "common/utf8_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace boomgrid {
namespace {

TEST(DecodeUtf8, ReadsWellFormedCharactersAndRefusesTheRest) {
  struct Case {
    std::string text;
    std::optional<char32_t> expected;
    std::size_t next;  // where `pos` ends up
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xBC", U'\u00FC', 2},
      {"\xE2\x82\xAC!", U'\u20AC', 3},
      {"\xF0\x9F\x92\xA3", U'\U0001F4A3', 4},
      {"\xC3", std::nullopt, 0},              // cut at the end of the text
      {"\xE2\x82", std::nullopt, 0},          // cut one byte short
      {"\xC3x", std::nullopt, 0},             // no continuation byte
      {"\x80", std::nullopt, 0},              // a stray continuation byte
      {"\xC0\xAF", std::nullopt, 0},          // overlong "/"
      {"\xED\xA0\x80", std::nullopt, 0},      // surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 0},  // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(decode_utf8(c.text, pos), c.expected) << c.text;
    EXPECT_EQ(pos, c.next) << c.text;
  }
}

}  // namespace
}  // namespace boomgrid
