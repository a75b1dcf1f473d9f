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

TEST(HashEnvelope, AReusedOpenerAnswersAsOpenEnvelopeLineAfterLine) {
  const std::string salt = "0123456789abcdefghijklmnopqrstuv";
  std::string sealed = seal_envelope(salt, "&x=1&thispl=2&");
  std::string tampered = sealed;
  tampered[2] = '9';
  std::string other_salt = seal_envelope("another", "&x=1&thispl=2&");
  EnvelopeOpener opener(salt);
  // Twice over, so a digest context left over from the line before cannot pass.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& line : {sealed, tampered, other_salt, std::string("OK 2"), std::string(), seal_envelope(salt, "")}) {
      EXPECT_EQ(opener.open(line), open_envelope(salt, line)) << line;
    }
  }
  EXPECT_EQ(opener.open(sealed), "&x=1&thispl=2&");
}
