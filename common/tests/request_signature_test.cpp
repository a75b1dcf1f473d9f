#include "common/request_signature.h"
#include "common/digest.h"

#include <gtest/gtest.h>

using namespace boomgrid;

TEST(Digest, KnownValues) {
  EXPECT_EQ(sha1_hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(SigningSecret, PiecesWalkTheFeed) {
  SigningInputs in;
  in.string_feed = "abcdefghijklmnopqrstuvwxyz";
  in.number_feed_count = 10;
  in.seed = 1000000;
  in.walk = 13;
  in.token_size = 3;
  // starts: (1000000+p)*13 mod 10 = 0, 3, 6, 9, 2
  EXPECT_EQ(generate_signing_secret(in), "abcdefghijklcde");
  in.string_feed = "abcdefghij";  // a piece that runs past the end is cut short
  EXPECT_EQ(generate_signing_secret(in), "abcdefghijcde");
  EXPECT_EQ(default_signing_inputs().string_feed.size(), 283u);
  EXPECT_EQ(generate_signing_secret(default_signing_inputs()).size(), 35u);
}

TEST(SignedAnswer, HashMustBeLastAndRight) {
  const std::string secret = "s3cret";
  std::string answer = sign_answer(secret, "ok=1&score=5");
  auto fields = verify_answer(secret, answer);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->value_or("score"), "5");

  EXPECT_FALSE(verify_answer(secret, answer + "\n"));
  EXPECT_FALSE(verify_answer("other", answer));
  EXPECT_FALSE(verify_answer(secret, "ok=1"));
  std::string digest = answer.substr(answer.find("&hash=") + 6);
  EXPECT_FALSE(verify_answer(secret, "ok=1&score=5&hash=" + digest + "&x=1"));
  EXPECT_TRUE(verify_answer(secret, sign_answer(secret, "")));
}

// The server's Signer hashes its secret once and reuses the state: secrets
// and texts of every length around SHA-1's 64-byte blocks must sign as the
// plain functions do.
TEST(Signer, SignsAsSignTextAndSignAnswer) {
  for (std::size_t secret_length : {0u, 1u, 35u, 63u, 64u, 65u, 130u}) {
    const std::string secret(secret_length, 'k');
    const Signer signer(secret);
    for (std::size_t text_length : {0u, 1u, 55u, 56u, 64u, 119u, 1000u}) {
      std::string text(text_length, 'x');
      for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
      EXPECT_EQ(signer.sign_text(text), sign_text(secret, text)) << secret_length << "+" << text_length;
      EXPECT_EQ(signer.sign_answer(text), sign_answer(secret, text)) << secret_length << "+" << text_length;
    }
  }
}
