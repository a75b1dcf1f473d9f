/*
 * Makes session keys from libsodium's random bytes and digests them with SHA-256, both as
 * hexadecimal text. The digest covers the key's characters as passed in, not the 16 bytes behind
 * them.
 */
#include "server/web/api/session_tokens.h"

#include <sodium.h>

namespace boomgrid::web {
namespace {

std::string to_hex(const unsigned char* bytes, size_t size) {
  // sodium_bin2hex also writes a terminating NUL, so the buffer has one spare byte that pop_back
  // drops: 16 bytes give 32 characters.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

}  // namespace

std::string new_session_key() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  return to_hex(bytes, sizeof bytes);
}

std::string session_key_digest(std::string_view key) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  return to_hex(digest, sizeof digest);
}

}  // namespace boomgrid::web
