#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str). Each hash holds
// `mem_limit` bytes while it runs, so at most `concurrency` run at once: that
// bounds the service's memory whatever the number of parallel log-ins.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid::web {

struct PasswordCheck {
  bool matches = false;
  bool needs_rehash = false;  // stored with weaker parameters than the current ones
};

class PasswordHasher {
 public:
  PasswordHasher(unsigned long long ops_limit, std::size_t mem_limit, int concurrency);

  // The encoded hash (algorithm, parameters, salt and digest in one text), or
  // nullopt when libsodium could not allocate the memory.
  [[nodiscard]] std::optional<std::string> hash(std::string_view password);

  [[nodiscard]] PasswordCheck verify(std::string_view password, const std::string& stored);

  // Costs as much as a real check, for log-ins of unknown names, so the answer
  // time does not tell which names exist.
  void verify_dummy(std::string_view password);

 private:
  class Slot;
  unsigned long long ops_limit_;
  std::size_t mem_limit_;
  int free_slots_;
  std::mutex mutex_;
  std::condition_variable slot_freed_;
  std::string dummy_hash_;
};

}  // namespace boomgrid::web
