/*
 * Computes MD5 and SHA-1 digests as lowercase hexadecimal text in two ways. The one-off functions
 * hand the whole text to OpenSSL's EVP interface, while the prefixed classes hash their prefix in
 * the constructor and continue from a copy of that state in each hex call.
 */
#include "digest.h"

// The plain MD5 and SHA-1 functions are marked deprecated in favour of EVP, whose
// per-digest context set-up is what PrefixedMd5 and PrefixedSha1 exist to avoid.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

namespace boomgrid {
namespace {

std::string to_hex(const unsigned char* bytes, unsigned length) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    // The high half of the byte comes first, so 0xa7 becomes "a7" and leading zeros are kept.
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

PrefixedMd5::PrefixedMd5(std::string_view prefix) : after_prefix_(std::make_unique<MD5_CTX>()) {
  MD5_Init(after_prefix_.get());
  MD5_Update(after_prefix_.get(), prefix.data(), prefix.size());
}

// Defined here because the header only forward-declares the context, and unique_ptr needs the
// complete type to delete it.
PrefixedMd5::~PrefixedMd5() = default;

std::array<char, 32> PrefixedMd5::hex(std::string_view text) const {
  // MD5_Update and MD5_Final change the context they work on, so they get a copy and after_prefix_
  // stays just past the prefix for the next text.
  MD5_CTX context = *after_prefix_;
  MD5_Update(&context, text.data(), text.size());
  std::array<unsigned char, MD5_DIGEST_LENGTH> digest{};
  MD5_Final(digest.data(), &context);
  static constexpr char digits[] = "0123456789abcdef";
  std::array<char, 32> out{};
  for (unsigned i = 0; i < MD5_DIGEST_LENGTH; ++i) {
    // Byte i fills places 2i and 2i+1, so 16 bytes fill all 32 characters and no terminating zero
    // follows.
    out[2 * i] = digits[digest[i] >> 4];
    out[2 * i + 1] = digits[digest[i] & 0x0f];
  }
  return out;
}

PrefixedSha1::PrefixedSha1(std::string_view prefix) : after_prefix_(std::make_unique<SHA_CTX>()) {
  SHA1_Init(after_prefix_.get());
  SHA1_Update(after_prefix_.get(), prefix.data(), prefix.size());
}

PrefixedSha1::~PrefixedSha1() = default;

std::string PrefixedSha1::hex(std::string_view text) const {
  SHA_CTX context = *after_prefix_;
  SHA1_Update(&context, text.data(), text.size());
  std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
  SHA1_Final(digest.data(), &context);
  return to_hex(digest.data(), SHA_DIGEST_LENGTH);
}

std::string sha1_hex(std::string_view text) { return digest_hex(EVP_sha1(), text); }
std::string md5_hex(std::string_view text) { return digest_hex(EVP_md5(), text); }

}  // namespace boomgrid
