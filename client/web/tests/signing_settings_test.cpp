/*
 * Applies signing inputs from a map that plays the environment, then checks overridden values,
 * kept defaults and refused ones.
 */
#include "client/web/signing_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace boomgrid {
namespace {

TEST(SigningSettings, TheEnvironmentOverridesTheSharedDefaults) {
  std::map<std::string, std::string> env{{"BOOMGRID_SIGNING_SEED", "1234567"},
                                         {"BOOMGRID_SIGNING_STRING_FEED", "abcdefghijklmnopqrstuvwxyz"}};
  // Holds env by reference, so the variable added further down is seen by the second call.
  auto lookup = [&](const std::string& name) -> std::optional<std::string> {
    auto found = env.find(name);
    return found == env.end() ? std::nullopt : std::optional(found->second);
  };
  SigningInputs inputs = default_signing_inputs();
  EXPECT_EQ(apply_signing_environment(inputs, lookup), std::nullopt);
  EXPECT_EQ(inputs.seed, 1234567);
  EXPECT_EQ(inputs.string_feed, "abcdefghijklmnopqrstuvwxyz");
  // An input with no variable set keeps its default.
  EXPECT_EQ(inputs.walk, default_signing_inputs().walk);

  env["BOOMGRID_SIGNING_TOKEN_SIZE"] = "10";
  // 10 is outside the range accepted for the token size.
  auto error = apply_signing_environment(inputs, lookup);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->find("10"), std::string::npos);  // the value itself is not repeated
  // Digits followed by other text are refused, and so is an unknown name.
  EXPECT_TRUE(apply_signing_setting(inputs, "signing_walk", "3x"));
  EXPECT_TRUE(apply_signing_setting(inputs, "signing_pepper", "1"));
}

}  // namespace
}  // namespace boomgrid
