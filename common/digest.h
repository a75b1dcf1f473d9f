#pragma once
// SHA-1 and MD5 digests in lowercase hexadecimal, the form every signature on
// the wire uses. The text is taken byte for byte.
#include <array>
#include <memory>
#include <string>
#include <string_view>

struct MD5state_st;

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

}  // namespace boomgrid
