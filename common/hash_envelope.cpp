/*
 * Seals a line by appending a bar and the MD5 of salt and payload, and opens it by recomputing
 * that digest. The free functions take the salt on each call, while EnvelopeOpener works from a
 * prefixed digest, and its check_many hands several lines at once to the vector lanes.
 */
#include "hash_envelope.h"

#include "digest.h"

namespace boomgrid {
namespace {

// Below this many lines the vector lanes cost more than digests one by one
// (room_envelope_bench).
constexpr std::size_t lanes_worth = 2;

}  // namespace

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
  // The bar is looked for at a fixed distance from the end, so a payload may contain bars of its
  // own.
  return line.size() >= envelope_suffix_length && line[line.size() - envelope_suffix_length] == '|';
}

std::optional<std::string_view> open_envelope(std::string_view salt, std::string_view line) {
  if (!looks_enveloped(line)) return std::nullopt;
  std::string_view payload = line.substr(0, line.size() - envelope_suffix_length);
  std::string_view digest = line.substr(line.size() - envelope_suffix_length + 1);
  if (envelope_digest(salt, payload) != digest) return std::nullopt;
  // The result is a view into the line, so it is valid only as long as the caller's text.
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

// sealed needs at least as many places as lines. The scratch lists are members reused by every
// call, so one opener must not run this on two threads at once.
void EnvelopeOpener::check_many(std::span<const std::string_view> lines, std::span<bool> sealed) const {
  payloads_.clear();
  places_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    sealed[i] = false;
    if (!looks_enveloped(lines[i])) continue;
    payloads_.push_back(lines[i].substr(0, lines[i].size() - envelope_suffix_length));
    places_.push_back(i);
  }
  if (payloads_.size() < lanes_worth) {
    for (std::size_t k = 0; k < places_.size(); ++k) sealed[places_[k]] = open(lines[places_[k]]).has_value();
    return;
  }
  digests_.resize(payloads_.size());
  lanes_.digest(payloads_, digests_);
  static constexpr char digits[] = "0123456789abcdef";
  for (std::size_t k = 0; k < places_.size(); ++k) {
    const std::string_view line = lines[places_[k]];
    const std::string_view given = line.substr(line.size() - envelope_suffix_length + 1);
    std::array<char, 32> expected;
    // The lanes give raw bytes, so they are spelled out in lowercase hex to compare with the
    // line's text.
    for (std::size_t i = 0; i < digests_[k].size(); ++i) {
      expected[2 * i] = digits[digests_[k][i] >> 4];
      expected[2 * i + 1] = digits[digests_[k][i] & 0x0f];
    }
    sealed[places_[k]] = given == std::string_view(expected.data(), expected.size());
  }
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
