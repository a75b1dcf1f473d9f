#include "common/hash_envelope.h"

#include "common/digest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

// A round's lines checked together answer as open() does, line by line:
// sealed, tampered in the payload or in the digest (upper case too), another
// salt's, unsealed, empty, and a line that only has the "|" in its place.
TEST(HashEnvelope, CheckingManyLinesAtOnceAnswersAsOpeningEachOne) {
  const std::string salt = "0123456789abcdefghijklmnopqrstuv";
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) lines.push_back(seal_envelope(salt, "&ts=" + std::to_string(i) + "&thispl=2&"));
  lines[3][2] = '9';
  lines[7].back() = lines[7].back() == '0' ? '1' : '0';
  for (char& c : lines[9]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  lines.push_back(seal_envelope("another", "&x=1&thispl=2&"));
  lines.push_back("OK 2");
  lines.push_back("");
  lines.push_back(std::string(40, 'x') + "|" + std::string(32, 'a'));
  lines.push_back(seal_envelope(salt, ""));
  lines.push_back(seal_envelope(salt, std::string(300, '&')));
  EnvelopeOpener opener(salt);
  for (int round = 0; round < 2; ++round) {
    std::vector<std::string_view> views(lines.begin(), lines.end());
    std::unique_ptr<bool[]> sealed(new bool[views.size()]);
    opener.check_many(views, std::span<bool>(sealed.get(), views.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(sealed[i], opener.open(lines[i]).has_value()) << i << ": " << lines[i];
    }
    EXPECT_TRUE(sealed[0]);
    EXPECT_FALSE(sealed[3]);
  }
}

// The salt is hashed once and its state reused: prefixes and texts of every
// length around MD5's 64-byte blocks must give the digest of the joined text.
TEST(HashEnvelope, APrefixedDigestEqualsTheDigestOfTheJoinedText) {
  for (std::size_t prefix_length : {0u, 1u, 32u, 55u, 63u, 64u, 65u, 130u}) {
    const std::string prefix(prefix_length, 's');
    const PrefixedMd5 digest(prefix);
    for (std::size_t text_length : {0u, 1u, 8u, 55u, 56u, 64u, 119u, 120u, 150u, 1000u}) {
      std::string text(text_length, 'x');
      for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
      std::array<char, 32> hex = digest.hex(text);
      EXPECT_EQ(std::string(hex.data(), hex.size()), md5_hex(prefix + text)) << prefix_length << "+" << text_length;
    }
  }
}

TEST(HashEnvelope, AnOpenerSealsAsSealEnvelope) {
  for (const std::string& salt : {std::string(), std::string("0123456789abcdefghijklmnopqrstuv"), std::string(80, 'k')}) {
    EnvelopeOpener opener(salt);
    for (const std::string& payload : {std::string(), std::string("&tms=123"), std::string(200, 'p')}) {
      EXPECT_EQ(opener.seal(payload), seal_envelope(salt, payload));
      EXPECT_EQ(opener.open(opener.seal(payload)), payload);
    }
  }
}
