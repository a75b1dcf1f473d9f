/*
 * Checks that a digest point is written as a decimal number, a colon and sixteen lowercase hex
 * digits, and that reading refuses the near misses.
 */
#include "common/digest_point.h"

#include <gtest/gtest.h>

namespace boomgrid {
namespace {

TEST(DigestPoint, ReadsBackWhatItWrites) {
  const DigestPoint digest{1766624005000, "0123456789abcdef"};
  EXPECT_EQ(digest_point_value(digest), "1766624005000:0123456789abcdef");
  EXPECT_EQ(read_digest_point(digest_point_value(digest)), digest);
}

TEST(DigestPoint, RefusesAnythingElse) {
  // The digests here include ones of 15 and 17 digits, and the number of twenty nines is too large
  // for 64 bits.
  for (std::string_view value : {"", ":0123456789abcdef", "5000", "5000:", "5000:0123456789abcde",
                                 "5000:0123456789abcdef0", "5000:0123456789ABCDEF", "-5:0123456789abcdef",
                                 "5x00:0123456789abcdef", "5000:0123456789abcdeg", "99999999999999999999:0123456789abcdef",
                                 "5000:0123456789abcdef:1"}) {
    EXPECT_FALSE(read_digest_point(value)) << value;
  }
}

}  // namespace
}  // namespace boomgrid
