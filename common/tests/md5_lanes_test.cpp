#include "common/md5_lanes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/digest.h"

namespace boomgrid {
namespace {

std::string hex_of(const PrefixedMd5Lanes::Digest& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char byte : digest) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0f]);
  }
  return out;
}

// Every text length from empty to past three blocks, so that the padding
// falls on each side of every block edge, after prefixes that end inside,
// at and past a block; texts go in batches of every size around the lane
// count, of mixed lengths, so lanes finish after different numbers of blocks.
TEST(PrefixedMd5Lanes, EqualsMd5OfPrefixAndTextForEveryLengthAndBatch) {
  for (std::size_t prefix_length : {0u, 5u, 32u, 55u, 63u, 64u, 70u, 128u}) {
    std::string prefix;
    for (std::size_t i = 0; i < prefix_length; ++i) prefix.push_back(static_cast<char>('A' + i % 26));
    const PrefixedMd5Lanes lanes(prefix);
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 200; ++length) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>((i * 7 + length) % 256));
      texts.push_back(text);
    }
    texts.push_back(std::string(4096, '&'));
    for (std::size_t batch : {1u, 3u, 8u, 9u, 17u}) {
      for (std::size_t first = 0; first < texts.size(); first += batch) {
        std::vector<std::string_view> views;
        for (std::size_t i = first; i < std::min(texts.size(), first + batch); ++i) views.push_back(texts[i]);
        std::vector<PrefixedMd5Lanes::Digest> out(views.size());
        lanes.digest(views, out);
        for (std::size_t i = 0; i < views.size(); ++i) {
          ASSERT_EQ(hex_of(out[i]), md5_hex(prefix + std::string(views[i])))
              << "prefix " << prefix_length << " text " << views[i].size() << " batch " << batch;
        }
      }
    }
  }
}

}  // namespace
}  // namespace boomgrid
