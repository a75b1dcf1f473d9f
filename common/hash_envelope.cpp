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

std::optional<std::string_view> EnvelopeOpener::open(std::string_view line) {
  if (!looks_enveloped(line)) return std::nullopt;
  std::string_view payload = line.substr(0, line.size() - envelope_suffix_length);
  std::string_view digest = line.substr(line.size() - envelope_suffix_length + 1);
  std::array<char, 32> expected = md5_.hex(salt_, payload);
  if (digest != std::string_view(expected.data(), expected.size())) return std::nullopt;
  return payload;
}

}  // namespace boomgrid
