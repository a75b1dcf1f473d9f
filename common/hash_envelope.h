#pragma once
// The hash envelope of the room-server line protocol: payload + "|" + the
// 32-character lowercase MD5 of (salt + payload). In an enveloped line the
// character 33 places from the end is "|".
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "digest.h"
#include "md5_lanes.h"

namespace boomgrid {

inline constexpr size_t envelope_suffix_length = 33;

[[nodiscard]] std::string envelope_digest(std::string_view salt, std::string_view payload);

// payload + "|" + digest (no line feed).
[[nodiscard]] std::string seal_envelope(std::string_view salt, std::string_view payload);

// True when the line has "|" 33 places from the end.
[[nodiscard]] bool looks_enveloped(std::string_view line);

// The payload when the line is enveloped and its digest is right.
[[nodiscard]] std::optional<std::string_view> open_envelope(std::string_view salt, std::string_view line);

// open_envelope and seal_envelope for one salt and many lines: the salt is
// hashed once, and opening a line allocates nothing. Not for several threads
// at once.
class EnvelopeOpener {
 public:
  explicit EnvelopeOpener(std::string_view salt) : digest_(salt), lanes_(salt) {}
  [[nodiscard]] std::optional<std::string_view> open(std::string_view line) const;
  // sealed[i]: whether open(lines[i]) gives a payload. The digests are taken
  // eight at a time (PrefixedMd5Lanes), so a server checks the lines of a
  // loop round for a fraction of what one by one costs.
  void check_many(std::span<const std::string_view> lines, std::span<bool> sealed) const;
  // payload + "|" + digest (no line feed), as seal_envelope.
  [[nodiscard]] std::string seal(std::string_view payload) const;

 private:
  PrefixedMd5 digest_;
  PrefixedMd5Lanes lanes_;
  // Reused by check_many.
  mutable std::vector<std::string_view> payloads_;
  mutable std::vector<std::size_t> places_;
  mutable std::vector<PrefixedMd5Lanes::Digest> digests_;
};

}  // namespace boomgrid
