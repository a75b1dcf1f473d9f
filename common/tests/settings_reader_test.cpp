/*
 * Checks SettingsReader, which fills bound variables from settings text and environment variables
 * and reports a mistake as an optional string. sample_reader ties a reader to one Sample, so each
 * apply call writes into that struct and the tests read the outcome there. lookup_in puts a map in
 * place of the real environment.
 */
#include "common/settings_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace boomgrid {
namespace {

struct Sample {
  std::string name = "default";
  std::string salt;
  std::uint16_t port = 80;
  double rate = 1.5;
  bool verbose = false;
};

// The returned reader writes into the fields of the sample passed in, so the sample must outlive
// it.
SettingsReader sample_reader(Sample& sample) {
  SettingsReader reader("demo");
  // The name derived from "demo" and "name", BOOMGRID_DEMO_NAME, keeps working beside this one.
  reader.text("name", sample.name).also_named_in_environment("BOOMGRID_NAME");
  reader.text("salt", sample.salt).named_in_environment("BOOMGRID_SHARED_SALT").secret();
  reader.integer("port", sample.port, 1, 65535);
  reader.decimal("rate", sample.rate, 0.5, 10);
  reader.flag("verbose", sample.verbose);
  return reader;
}

// The map is captured by reference: it must outlive the lookup, and a later edit shows up in it.
EnvironmentLookup lookup_in(const std::map<std::string, std::string>& variables) {
  return [&variables](const std::string& name) -> std::optional<std::string> {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(SettingsReader, FileThenEnvironmentOverrideTheDefaults) {
  Sample sample;
  const SettingsReader reader = sample_reader(sample);
  // The comment, the padding, the CRLF ending and the empty line must all pass without an error.
  ASSERT_EQ(reader.apply_text("# comment\n  port = 8080 \r\n\nrate=2.5\nname = from file\n"), std::nullopt);
  const std::map<std::string, std::string> env = {
      {"BOOMGRID_DEMO_PORT", " 9090 "}, {"BOOMGRID_SHARED_SALT", "s3cret"}, {"BOOMGRID_DEMO_VERBOSE", "on"}};
  ASSERT_EQ(reader.apply_environment(lookup_in(env)), std::nullopt);
  // The text set 8080 and the variable " 9090 ", so 9090 shows both that the later source wins and
  // that padding is trimmed.
  EXPECT_EQ(sample.port, 9090);
  EXPECT_DOUBLE_EQ(sample.rate, 2.5);
  EXPECT_EQ(sample.name, "from file");
  EXPECT_EQ(sample.salt, "s3cret");
  EXPECT_TRUE(sample.verbose);
}

TEST(SettingsReader, AnOlderEnvironmentNameIsReadAndTheCurrentOneWins) {
  Sample sample;
  const SettingsReader reader = sample_reader(sample);
  std::map<std::string, std::string> env = {{"BOOMGRID_NAME", "older"}};
  ASSERT_EQ(reader.apply_environment(lookup_in(env)), std::nullopt);
  EXPECT_EQ(sample.name, "older");
  // The older name stays in the map, so this tests precedence and not just a fallback.
  env["BOOMGRID_DEMO_NAME"] = "current";
  ASSERT_EQ(reader.apply_environment(lookup_in(env)), std::nullopt);
  EXPECT_EQ(sample.name, "current");
}

TEST(SettingsReader, MistakesNameTheSettingAndTheLineButNeverTheValue) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // The ports sit just outside each end of the range; 65536 would wrap to 0 if it were narrowed to
  // 16 bits before the check.
  const Case cases[] = {
      {"port=1\nprot=2\n", "line 2: unknown setting 'prot'"},
      {"port=0\n", "line 1: bad value for 'port': expects a whole number from 1 to 65535"},
      {"port=65536\n", "line 1: bad value for 'port': expects a whole number from 1 to 65535"},
      {"port=80x\n", "line 1: bad value for 'port': expects a whole number from 1 to 65535"},
      {"rate=0.25\n", "line 1: bad value for 'rate': expects a number from 0.5 to 10"},
      {"verbose=maybe\n", "line 1: bad value for 'verbose': expects true or false"},
      {"just words\n", "line 1: expected name = value"},
  };
  for (const Case& c : cases) {
    Sample sample;
    EXPECT_EQ(sample_reader(sample).apply_text(c.text), std::optional<std::string>(c.error)) << c.text;
  }
  Sample sample;
  const std::map<std::string, std::string> env = {{"BOOMGRID_DEMO_PORT", "123456"}};
  EXPECT_EQ(sample_reader(sample).apply_environment(lookup_in(env)),
            "BOOMGRID_DEMO_PORT: bad value for 'port': expects a whole number from 1 to 65535");
  // A refused value leaves the default in place.
  EXPECT_EQ(sample.port, 80);
}

TEST(SettingsReader, ListsEverySettingWithItsEnvironmentNameAndValue) {
  Sample sample;
  const SettingsReader reader = sample_reader(sample);
  EXPECT_EQ(reader.names(), (std::vector<std::string>{"name", "salt", "port", "rate", "verbose"}));
  const SettingsReader::Setting* port = reader.find("port");
  // Must be an ASSERT, since the lines below dereference the pointer.
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->environment, "BOOMGRID_DEMO_PORT");
  EXPECT_EQ(port->show(), "80");
  EXPECT_TRUE(reader.find("salt")->secret);
  EXPECT_EQ(reader.find("rate")->show(), "1.5");
}

}  // namespace
}  // namespace boomgrid
