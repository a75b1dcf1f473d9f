#pragma once
// SHA-1 and MD5 digests in lowercase hexadecimal, the form every signature on
// the wire uses. The text is taken byte for byte.
#include <array>
#include <memory>
#include <string>
#include <string_view>

struct MD5state_st;
struct SHAstate_st;

namespace boomgrid {

[[nodiscard]] std::string sha1_hex(std::string_view text);
[[nodiscard]] std::string md5_hex(std::string_view text);

// MD5 for a hot path: many texts after one fixed prefix (the envelope's
// salt). The prefix is hashed once and its state copied for every text, on
// the stack: no allocation, no lookup and no provider dispatch per digest
// (OpenSSL's EVP interface makes and frees a context at every start, which
// cost more than the hashing of a short line). Not for several threads at
// once.
class PrefixedMd5 {
 public:
  explicit PrefixedMd5(std::string_view prefix);
  ~PrefixedMd5();
  PrefixedMd5(const PrefixedMd5&) = delete;
  PrefixedMd5& operator=(const PrefixedMd5&) = delete;

  // The lowercase hexadecimal MD5 of prefix + text.
  [[nodiscard]] std::array<char, 32> hex(std::string_view text) const;

 private:
  std::unique_ptr<MD5state_st> after_prefix_;
};

// SHA-1 after a fixed prefix (a signing secret) in the same way: the prefix
// hashed once and its state copied for every text. hex() changes nothing, so
// any number of threads may use one at once.
class PrefixedSha1 {
 public:
  explicit PrefixedSha1(std::string_view prefix);
  ~PrefixedSha1();
  PrefixedSha1(const PrefixedSha1&) = delete;
  PrefixedSha1& operator=(const PrefixedSha1&) = delete;

  // The lowercase hexadecimal SHA-1 of prefix + text.
  [[nodiscard]] std::string hex(std::string_view text) const;

 private:
  std::unique_ptr<SHAstate_st> after_prefix_;
};

}  // namespace boomgrid
