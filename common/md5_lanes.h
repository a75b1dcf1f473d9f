#pragma once
// MD5 of several texts at once after one fixed prefix, for a server that
// checks many enveloped lines per loop round. One MD5 is a chain of 64 steps
// per block, each waiting for the one before, so a single digest leaves most
// of a core's arithmetic idle; here eight digests advance side by side in
// the lanes of one vector (the compiler's generic vectors: SSE2 everywhere,
// AVX2 where the processor has it), about five times the digests per second
// of one after another.
//
// Not for several threads at once (it keeps its scratch between calls).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace boomgrid {

class PrefixedMd5Lanes {
 public:
  static constexpr std::size_t lanes = 8;
  using Digest = std::array<unsigned char, 16>;

  explicit PrefixedMd5Lanes(std::string_view prefix);

  // out[i] = MD5(prefix + texts[i]) for every i; out holds at least as many
  // as texts, and texts may hold any number.
  void digest(std::span<const std::string_view> texts, std::span<Digest> out) const;

 private:
  struct State {
    std::uint32_t a, b, c, d;
  };
  // Up to `lanes` texts.
  void digest_lanes(std::span<const std::string_view> texts, std::span<Digest> out) const;

  State after_prefix_{};
  std::string prefix_tail_;       // the prefix after its last whole block
  std::uint64_t prefix_length_ = 0;
  mutable std::vector<unsigned char> scratch_;  // every lane's padded message
};

}  // namespace boomgrid
