#include "digest.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace boomgrid {
namespace {

std::string to_hex(const unsigned char* bytes, unsigned length) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0f]);
  }
  return out;
}

std::string digest_hex(const EVP_MD* kind, std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned length = 0;
  if (EVP_Digest(text.data(), text.size(), out.data(), &length, kind, nullptr) != 1)
    throw std::runtime_error("digest failed");
  return to_hex(out.data(), length);
}

}  // namespace

std::string sha1_hex(std::string_view text) { return digest_hex(EVP_sha1(), text); }
std::string md5_hex(std::string_view text) { return digest_hex(EVP_md5(), text); }

}  // namespace boomgrid
