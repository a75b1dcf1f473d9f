#pragma once
// Protected local storage for small secrets (the remembered password):
// libsodium secretbox (XSalsa20-Poly1305) under a random key kept in a key
// file that only the user can read. A sealed value reveals neither its text
// nor its exact length.
#include <sodium.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid {

class SecretBox {
 public:
  // Reads the key file, creating it (mode 0600) with a fresh key if missing.
  [[nodiscard]] static std::optional<SecretBox> open_key_file(const std::filesystem::path& key_file);

  ~SecretBox();
  SecretBox(const SecretBox& other) = default;
  SecretBox& operator=(const SecretBox& other) = default;

  // nonce + ciphertext of the padded text.
  [[nodiscard]] std::string seal(std::string_view text) const;
  // nullopt when the bytes were not sealed under this key or were altered.
  [[nodiscard]] std::optional<std::string> open(std::string_view sealed) const;

 private:
  using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;
  explicit SecretBox(const Key& key) : key_(key) {}
  Key key_;
};

}  // namespace boomgrid
