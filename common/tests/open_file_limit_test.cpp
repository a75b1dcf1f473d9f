#include "common/open_file_limit.h"

#include <gtest/gtest.h>

namespace boomgrid {
namespace {

constexpr std::uint64_t unlimited = OpenFileLimit::unlimited;

TEST(OpenFileLimit, SoftLimitIsRaisedToTheHardOneAndNeverLowered) {
  struct Case {
    OpenFileLimit current;
    std::uint64_t needed;
    std::uint64_t raised;
  };
  const Case cases[] = {
      {{1024, 524288}, 20032, 524288},      // Debian's usual pair: all of the hard limit
      {{1024, 4096}, 20032, 4096},          // a low hard limit: as far as it goes
      {{1024, 1024}, 20032, 1024},          // nothing to raise
      {{8192, 8192}, 100, 8192},            // already enough
      {{1024, unlimited}, 20032, 20032},    // unlimited hard: what the settings need
      {{65536, unlimited}, 20032, 65536},   // never below the soft limit in force
      {{unlimited, unlimited}, 64, unlimited},
  };
  for (const Case& c : cases)
    EXPECT_EQ(raised_soft_limit(c.current, c.needed), c.raised) << c.current.soft << ":" << c.current.hard;
}

TEST(OpenFileLimit, ShortfallWarnsWithTheLimitAndTheSettings) {
  struct Case {
    std::uint64_t soft;
    std::uint64_t needed;
    bool warns;
  };
  const Case cases[] = {{1024, 20032, true}, {20031, 20032, true}, {20032, 20032, false}, {unlimited, 20032, false}};
  for (const Case& c : cases) {
    const std::optional<std::string> warning = open_file_shortfall(c.soft, c.needed, "max_connections=20000");
    ASSERT_EQ(warning.has_value(), c.warns) << c.soft;
    if (!warning) continue;
    EXPECT_NE(warning->find("open-file limit " + std::to_string(c.soft)), std::string::npos) << *warning;
    EXPECT_NE(warning->find("20032"), std::string::npos) << *warning;
    EXPECT_NE(warning->find("max_connections=20000"), std::string::npos) << *warning;
  }
}

}  // namespace
}  // namespace boomgrid
