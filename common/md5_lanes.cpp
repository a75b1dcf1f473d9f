/*
 * Computes the MD5 digests of up to eight texts in parallel, each text following the same prefix.
 * The constructor hashes the prefix's whole blocks once and keeps the resulting state and the
 * leftover bytes; every batch starts from that state. A batch lays out its padded messages in the
 * scratch buffer, then feeds them block by block to the block function, which advances all lanes
 * together. Lanes may need different numbers of blocks, so each digest is copied out right after
 * its own last block.
 */
#include "md5_lanes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace boomgrid {
namespace {

// One 32-bit word of every lane.
using Lanes = std::uint32_t __attribute__((vector_size(PrefixedMd5Lanes::lanes * 4)));

// The sines and shifts of MD5 (RFC 1321).
constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int shifts[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21,
    6, 10, 15, 21, 6, 10, 15, 21,
};

// The block function on every lane at once: `state` advanced by `words`
// (word w of every lane's block in words[w]).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void compress(Lanes state[4], const Lanes words[16]) {
  Lanes a = state[0];
  Lanes b = state[1];
  Lanes c = state[2];
  Lanes d = state[3];
#pragma GCC unroll 64
  // Once unrolled, `i` is a constant in each step, so the round tests, `g` and the shift counts
  // can be settled at compile time.
  for (int i = 0; i < 64; ++i) {
    Lanes f;
    int g;
    if (i < 16) {
      f = d ^ (b & (c ^ d));
      g = i;
    } else if (i < 32) {
      f = c ^ (d & (b ^ c));
      // `& 15` wraps the word index: steps 16, 17, 18 and 19 take words 1, 6, 11 and 0.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    const Lanes sum = a + f + sines[i] + words[g];
    a = d;
    d = c;
    c = b;
    // A left rotation in every lane. The counts run from 4 to 23, so neither shift reaches the
    // full word width.
    b = b + ((sum << shifts[i]) | (sum >> (32 - shifts[i])));
  }
  // Added to the incoming state, not stored over it: this is how MD5 chains one block to the next.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

std::uint32_t little_endian_word(const unsigned char* at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t word;
    // Copied instead of read through a cast pointer, since the bytes may start at an unaligned
    // address.
    std::memcpy(&word, at, sizeof word);
    return word;
  } else {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
  }
}

constexpr std::size_t block_size = 64;

}  // namespace

PrefixedMd5Lanes::PrefixedMd5Lanes(std::string_view prefix) : prefix_length_(prefix.size()) {
  Lanes state[4] = {Lanes{} + 0x67452301U, Lanes{} + 0xefcdab89U, Lanes{} + 0x98badcfeU, Lanes{} + 0x10325476U};
  // A prefix of 150 bytes gives 128 here: two blocks are hashed now and 22 bytes stay as the tail.
  const std::size_t whole = prefix.size() / block_size * block_size;
  for (std::size_t at = 0; at < whole; at += block_size) {
    Lanes words[16];
    for (std::size_t w = 0; w < 16; ++w) {
      words[w] = Lanes{} + little_endian_word(reinterpret_cast<const unsigned char*>(prefix.data()) + at + 4 * w);
    }
    compress(state, words);
  }
  // Every lane was fed the same words, so lane 0 speaks for all.
  after_prefix_ = {state[0][0], state[1][0], state[2][0], state[3][0]};
  prefix_tail_ = std::string(prefix.substr(whole));
}

void PrefixedMd5Lanes::digest(std::span<const std::string_view> texts, std::span<Digest> out) const {
  for (std::size_t first = 0; first < texts.size(); first += lanes) {
    // The last group may be smaller: 19 texts go as 8, 8 and 3.
    const std::size_t count = std::min(lanes, texts.size() - first);
    digest_lanes(texts.subspan(first, count), out.subspan(first, count));
  }
}

void PrefixedMd5Lanes::digest_lanes(std::span<const std::string_view> texts, std::span<Digest> out) const {
  // Each lane's message: the prefix's tail, the text, then MD5's padding (a
  // 1 bit, zeros, the length in bits), in blocks of its own in the scratch.
  std::array<std::size_t, lanes> blocks{};
  std::size_t stride = 0;
  for (std::size_t l = 0; l < texts.size(); ++l) {
    // Room for the data, the 0x80 byte and the 8 length bytes: 55 bytes of data give 63 / 64 + 1 =
    // 1 block, 56 give 64 / 64 + 1 = 2.
    blocks[l] = (prefix_tail_.size() + texts[l].size() + 8) / block_size + 1;
    stride = std::max(stride, blocks[l] * block_size);
  }
  // Bytes of an earlier batch may remain after this, so the padding below is zeroed explicitly and
  // blocks past a lane's own end are not read.
  scratch_.resize(stride * texts.size());
  for (std::size_t l = 0; l < texts.size(); ++l) {
    unsigned char* lane = scratch_.data() + l * stride;
    unsigned char* at = std::copy(prefix_tail_.begin(), prefix_tail_.end(), lane);
    at = std::copy(texts[l].begin(), texts[l].end(), at);
    *at++ = 0x80;
    unsigned char* length = lane + blocks[l] * block_size - 8;
    std::fill(at, length, 0);
    // MD5's length covers the whole message, so this counts the full prefix, including the blocks
    // the constructor already hashed.
    std::uint64_t bits = (prefix_length_ + texts[l].size()) * 8;
    for (int i = 0; i < 8; ++i, bits >>= 8) length[i] = static_cast<unsigned char>(bits);
  }

  Lanes state[4] = {Lanes{} + after_prefix_.a, Lanes{} + after_prefix_.b, Lanes{} + after_prefix_.c,
                    Lanes{} + after_prefix_.d};
  const std::size_t most = *std::max_element(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(texts.size()));
  for (std::size_t block = 0; block < most; ++block) {
    // Word w of every lane side by side: the block turned on its side.
    Lanes words[16] = {};
    for (std::size_t l = 0; l < texts.size(); ++l) {
      if (block >= blocks[l]) continue;  // that lane's digest is done; it runs on over zeros
      const unsigned char* at = scratch_.data() + l * stride + block * block_size;
      for (std::size_t w = 0; w < 16; ++w) words[w][l] = little_endian_word(at + 4 * w);
    }
    compress(state, words);
    for (std::size_t l = 0; l < texts.size(); ++l) {
      // The digest has to be taken now: while longer lanes continue, further rounds keep changing
      // this lane's state too.
      if (blocks[l] != block + 1) continue;
      for (std::size_t s = 0; s < 4; ++s) {
        const std::uint32_t word = state[s][l];
        for (std::size_t i = 0; i < 4; ++i) out[l][4 * s + i] = static_cast<unsigned char>(word >> (8 * i));
      }
    }
  }
}

}  // namespace boomgrid
