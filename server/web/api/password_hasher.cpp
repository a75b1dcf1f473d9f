/*
 * Hashes and checks passwords with libsodium while limiting how many of these costly runs happen
 * together. Each run first takes a Slot, which waits until a counter guarded by the mutex is above
 * zero and gives its place back when it goes out of scope.
 */
#include "server/web/api/password_hasher.h"

#include <sodium.h>

namespace boomgrid::web {

// Holds one of the hashing slots for its lifetime.
class PasswordHasher::Slot {
 public:
  explicit Slot(PasswordHasher& owner) : owner_(owner) {
    std::unique_lock lock(owner_.mutex_);
    owner_.slot_freed_.wait(lock, [&] { return owner_.free_slots_ > 0; });
    --owner_.free_slots_;
  }
  ~Slot() {
    {
      std::lock_guard lock(owner_.mutex_);
      ++owner_.free_slots_;
    }
    // Notifies after the lock is released, so the woken thread need not wait for it.
    owner_.slot_freed_.notify_one();
  }
  // A copy would give the same slot back twice.
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

 private:
  PasswordHasher& owner_;
};

// At least one slot is kept, since with none the first hash would wait forever. If libsodium
// cannot start or the hash fails, dummy_hash_ stays empty.
PasswordHasher::PasswordHasher(unsigned long long ops_limit, std::size_t mem_limit, int concurrency)
    : ops_limit_(ops_limit), mem_limit_(mem_limit), free_slots_(concurrency < 1 ? 1 : concurrency) {
  if (sodium_init() < 0) return;
  unsigned char random_password[16];
  randombytes_buf(random_password, sizeof random_password);
  dummy_hash_ = hash(std::string_view(reinterpret_cast<const char*>(random_password), sizeof random_password))
                    .value_or("");
}

std::optional<std::string> PasswordHasher::hash(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  Slot slot(*this);
  if (crypto_pwhash_str(out, password.data(), password.size(), ops_limit_, mem_limit_) != 0) return std::nullopt;
  return std::string(out);
}

PasswordCheck PasswordHasher::verify(std::string_view password, const std::string& stored) {
  PasswordCheck check;
  {
    // The inner block frees the slot before the rehash test, which only looks at the stored
    // parameters.
    Slot slot(*this);
    check.matches = crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
  }
  if (check.matches) check.needs_rehash = crypto_pwhash_str_needs_rehash(stored.c_str(), ops_limit_, mem_limit_) != 0;
  return check;
}

void PasswordHasher::verify_dummy(std::string_view password) {
  if (dummy_hash_.empty()) return;
  Slot slot(*this);
  [[maybe_unused]] const int never_matches =
      crypto_pwhash_str_verify(dummy_hash_.c_str(), password.data(), password.size());
}

}  // namespace boomgrid::web
