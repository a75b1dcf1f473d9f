#pragma once
// The signature shared by the game and its web service. Requests: the query
// carries hash = SHA-1(secret + body). Answers: the body ends in "&hash=" and
// SHA-1(secret + everything before "&hash="), which must be the last field.
#include <optional>
#include <string>
#include <string_view>

#include "digest.h"
#include "form_fields.h"

namespace boomgrid {

// The five inputs from which both sides derive the signing secret.
struct SigningInputs {
  std::string string_feed;    // 283 printable ASCII characters
  long long number_feed_count = 0;  // only the number of entries of the table matters
  long long seed = 0;         // seven digits
  long long walk = 0;         // two digits
  long long token_size = 0;   // one digit
};

// The development defaults, shared by the client and the web service. Real
// deployments replace them through configuration.
[[nodiscard]] SigningInputs default_signing_inputs();

// Five pieces of `token_size` characters, piece p starting at
// ((seed + p) * walk) mod number_feed_count.
[[nodiscard]] std::string generate_signing_secret(const SigningInputs& inputs);

[[nodiscard]] std::string sign_text(std::string_view secret, std::string_view text);

// Appends "&hash=" and the signature of `body`.
[[nodiscard]] std::string sign_answer(std::string_view secret, std::string_view body);

// sign_text and sign_answer for one secret, hashed once: for a server that
// checks and signs every request and answer. Any number of threads may share one.
class Signer {
 public:
  explicit Signer(std::string_view secret) : after_secret_(secret) {}
  [[nodiscard]] std::string sign_text(std::string_view text) const { return after_secret_.hex(text); }
  [[nodiscard]] std::string sign_answer(std::string_view body) const;

 private:
  PrefixedSha1 after_secret_;
};

// The fields of a signed answer whose hash is last and correct; nullopt when
// the signature fails, the hash is missing or not last, or the body is unreadable.
[[nodiscard]] std::optional<FormFields> verify_answer(std::string_view secret, std::string_view answer);

}  // namespace boomgrid
