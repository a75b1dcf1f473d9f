#pragma once
// The hash envelope of the room-server line protocol: payload + "|" + the
// 32-character lowercase MD5 of (salt + payload). In an enveloped line the
// character 33 places from the end is "|".
#include <optional>
#include <string>
#include <string_view>

#include "digest.h"

namespace boomgrid {

inline constexpr size_t envelope_suffix_length = 33;

[[nodiscard]] std::string envelope_digest(std::string_view salt, std::string_view payload);

// payload + "|" + digest (no line feed).
[[nodiscard]] std::string seal_envelope(std::string_view salt, std::string_view payload);

// True when the line has "|" 33 places from the end.
[[nodiscard]] bool looks_enveloped(std::string_view line);

// The payload when the line is enveloped and its digest is right.
[[nodiscard]] std::optional<std::string_view> open_envelope(std::string_view salt, std::string_view line);

// open_envelope for one salt and many lines, without an allocation per line.
class EnvelopeOpener {
 public:
  explicit EnvelopeOpener(std::string salt) : salt_(std::move(salt)) {}
  [[nodiscard]] std::optional<std::string_view> open(std::string_view line);

 private:
  std::string salt_;
  Md5 md5_;
};

}  // namespace boomgrid
