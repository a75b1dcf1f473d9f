/*
 * Encrypts short texts with a key read from a file, and decrypts them again. Opening the key file
 * yields a box holding its own copy of the key. Sealing pads the text, draws a random nonce and
 * encrypts, and opening reverses this after checking the authentication tag. Buffers that held the
 * key or padded plaintext are wiped once used.
 */
#include "client/platform/secret_box.h"

#include <sys/stat.h>

#include <vector>

#include "client/platform/durable_file.h"

namespace boomgrid {

namespace {

// Texts are padded to a multiple of this before sealing, so a short and a
// long password of the same block look alike on disk.
constexpr size_t kPaddingBlock = 32;

}  // namespace

std::optional<SecretBox> SecretBox::open_key_file(const std::filesystem::path& key_file) {
  if (sodium_init() < 0) return std::nullopt;
  auto existing = read_whole_file(key_file);
  // Only a missing file gets a new key. One that exists but cannot be read is left alone, since
  // replacing it would make everything sealed under the old key unreadable.
  if (existing.status == ReadStatus::missing) {
    Key fresh;
    randombytes_buf(fresh.data(), fresh.size());
    const std::string_view bytes(reinterpret_cast<const char*>(fresh.data()), fresh.size());
    const CreateResult created = create_file_durably(key_file, bytes);
    sodium_memzero(fresh.data(), fresh.size());
    if (created == CreateResult::failed) return std::nullopt;
    // Created by us or by a racing writer: read back whichever won.
    existing = read_whole_file(key_file);
  }
  // A file of any other length is refused here, so the copy below exactly fills the key array.
  if (existing.status != ReadStatus::ok || existing.bytes.size() != crypto_secretbox_KEYBYTES) {
    sodium_memzero(existing.bytes.data(), existing.bytes.size());
    return std::nullopt;
  }
  // A key file copied in with wider rights is narrowed again.
  ::chmod(key_file.c_str(), S_IRUSR | S_IWUSR);
  Key key;
  std::copy(existing.bytes.begin(), existing.bytes.end(), key.begin());
  sodium_memzero(existing.bytes.data(), existing.bytes.size());
  SecretBox box(key);
  sodium_memzero(key.data(), key.size());
  return box;
}

SecretBox::~SecretBox() { sodium_memzero(key_.data(), key_.size()); }

std::string SecretBox::seal(std::string_view text) const {
  // Padding adds 1 to 32 bytes, so one extra block is always room enough: 10 bytes become 32, and
  // 32 become 64.
  std::vector<unsigned char> padded(text.size() + kPaddingBlock);
  std::copy(text.begin(), text.end(), padded.begin());
  size_t padded_size = 0;
  sodium_pad(&padded_size, padded.data(), text.size(), kPaddingBlock, padded.size());

  std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + padded_size, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  // A fresh nonce for each call, stored in front because open() needs it. Sealing the same text
  // twice therefore gives different bytes.
  randombytes_buf(out, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, padded.data(), padded_size, out,
                        key_.data());
  sodium_memzero(padded.data(), padded.size());
  return sealed;
}

std::optional<std::string> SecretBox::open(std::string_view sealed) const {
  constexpr size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // The shortest sealed value is 24 + 16 + 32 = 72 bytes. Refusing less also keeps the subtraction
  // below from wrapping around.
  if (sealed.size() < overhead + kPaddingBlock) return std::nullopt;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  std::vector<unsigned char> padded(sealed.size() - overhead);
  if (crypto_secretbox_open_easy(padded.data(), in + crypto_secretbox_NONCEBYTES,
                                 sealed.size() - crypto_secretbox_NONCEBYTES, in,
                                 key_.data()) != 0) {
    return std::nullopt;
  }
  size_t text_size = 0;
  if (sodium_unpad(&text_size, padded.data(), padded.size(), kPaddingBlock) != 0) {
    sodium_memzero(padded.data(), padded.size());
    return std::nullopt;
  }
  std::string text(reinterpret_cast<const char*>(padded.data()), text_size);
  sodium_memzero(padded.data(), padded.size());
  return text;
}

}  // namespace boomgrid
