#include "common/hash_envelope.h"

#include <gtest/gtest.h>

using namespace boomgrid;

TEST(HashEnvelope, SealAndOpen) {
  const std::string salt = "0123456789abcdefghijklmnopqrstuv";
  std::string line = seal_envelope(salt, "OK 2");
  EXPECT_EQ(line.size(), 4 + 33u);
  EXPECT_TRUE(looks_enveloped(line));
  EXPECT_EQ(open_envelope(salt, line), "OK 2");
  EXPECT_FALSE(open_envelope("x", line));
  EXPECT_FALSE(open_envelope(salt, "OK 2"));
  std::string tampered = line;
  tampered[1] = 'X';
  EXPECT_FALSE(open_envelope(salt, tampered));
}
