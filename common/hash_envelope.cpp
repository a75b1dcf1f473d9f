#include "hash_envelope.h"

#include "digest.h"

namespace boomgrid {

std::string envelope_digest(std::string_view salt, std::string_view payload) {
  std::string joined(salt);
  joined += payload;
  return md5_hex(joined);
}

std::string seal_envelope(std::string_view salt, std::string_view payload) {
  std::string out(payload);
  out.push_back('|');
  out += envelope_digest(salt, payload);
  return out;
}

bool looks_enveloped(std::string_view line) {
  return line.size() >= envelope_suffix_length && line[line.size() - envelope_suffix_length] == '|';
}

std::optional<std::string_view> open_envelope(std::string_view salt, std::string_view line) {
  if (!looks_enveloped(line)) return std::nullopt;
  std::string_view payload = line.substr(0, line.size() - envelope_suffix_length);
  std::string_view digest = line.substr(line.size() - envelope_suffix_length + 1);
  if (envelope_digest(salt, payload) != digest) return std::nullopt;
  return payload;
}

std::optional<std::string_view> EnvelopeOpener::open(std::string_view line) const {
  if (!looks_enveloped(line)) return std::nullopt;
  std::string_view payload = line.substr(0, line.size() - envelope_suffix_length);
  std::string_view digest = line.substr(line.size() - envelope_suffix_length + 1);
  std::array<char, 32> expected = digest_.hex(payload);
  if (digest != std::string_view(expected.data(), expected.size())) return std::nullopt;
  return payload;
}

std::string EnvelopeOpener::seal(std::string_view payload) const {
  std::array<char, 32> digest = digest_.hex(payload);
  std::string out;
  out.reserve(payload.size() + envelope_suffix_length + 1);  // room for the caller's line feed
  out.append(payload);
  out.push_back('|');
  out.append(digest.data(), digest.size());
  return out;
}

}  // namespace boomgrid
