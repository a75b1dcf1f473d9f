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

Md5::Md5() : kind_(EVP_MD_fetch(nullptr, "MD5", nullptr)), context_(EVP_MD_CTX_new()) {
  if (kind_ == nullptr || context_ == nullptr) throw std::runtime_error("MD5 is not available");
}

Md5::~Md5() {
  EVP_MD_CTX_free(context_);
  EVP_MD_free(kind_);
}

std::array<char, 32> Md5::hex(std::string_view first, std::string_view second) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned length = 0;
  if (EVP_DigestInit_ex2(context_, kind_, nullptr) != 1 || EVP_DigestUpdate(context_, first.data(), first.size()) != 1 ||
      EVP_DigestUpdate(context_, second.data(), second.size()) != 1 ||
      EVP_DigestFinal_ex(context_, digest.data(), &length) != 1 || length != 16) {
    throw std::runtime_error("digest failed");
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::array<char, 32> out{};
  for (unsigned i = 0; i < 16; ++i) {
    out[2 * i] = digits[digest[i] >> 4];
    out[2 * i + 1] = digits[digest[i] & 0x0f];
  }
  return out;
}

std::string sha1_hex(std::string_view text) { return digest_hex(EVP_sha1(), text); }
std::string md5_hex(std::string_view text) { return digest_hex(EVP_md5(), text); }

}  // namespace boomgrid
