// The content the repository ships loads, and holds what the game looks up.
#include <gtest/gtest.h>

#include <set>

#include "server/web/content/content.h"
#include "server/web/content/game_catalog.h"
#include "server/web/service/web_settings.h"

namespace boomgrid::web {
namespace {

TEST(ShippedContent, LoadsAndCoversEveryKeyBuiltFromData) {
  ContentLoad load = load_content(default_assets_dir());
  // Has to be fatal: the next line dereferences the optional, which is empty when loading failed.
  ASSERT_TRUE(load.content.has_value()) << load.error;
  const Content& c = *load.content;
  ASSERT_EQ(c.languages, (std::vector<std::string>{"English", "German", "Turkish"}));

  // Fixed keys are listed here and the loops below compose the rest from ids and type names, so a
  // badge with id 12 makes badge_name_12 required in each language.
  std::set<std::string> needed = {"login", "loading", "account_doesnt_exist", "not_enough_coins", "duration",
                                  "match"};
  for (const Badge& badge : c.badges) needed.insert("badge_name_" + std::to_string(badge.id));
  for (int bonus = 1; bonus <= 6; ++bonus) needed.insert("bonus_name_" + std::to_string(bonus));
  for (auto type : powerup_types) needed.insert("powerup_" + std::string(type));

  std::set<std::string> english_keys;
  for (const auto& [key, text] : c.texts.at("English")) english_keys.insert(key);
  for (const auto& language : c.languages) {
    std::set<std::string> keys;
    for (const auto& [key, text] : c.texts.at(language)) keys.insert(key);
    // English is the reference set, so a key missing from or added to one language shows up here.
    // A key absent from all three would pass this comparison, which is why the needed keys are
    // also looked up one by one.
    EXPECT_EQ(keys, english_keys) << language << " and English differ in their keys";
    for (const auto& key : needed) EXPECT_EQ(keys.count(key), 1u) << language << " lacks " << key;
  }

  for (const char* key : {"client_bomb_exp_time", "client_max_score_gain_limit", "client_bonus_pack_drop_array",
                          "client_app_min_version", "client_transfertimer_low", "client_transfertimer_high"})
    EXPECT_TRUE(c.config_value(key).has_value()) << key;
  for (const Badge& badge : c.badges) EXPECT_EQ(c.badge_images.count(badge.image), 1u) << badge.image;
  for (auto type : powerup_types) {
    bool offered = false;
    // One offer of the type is enough; the flag stays true once set.
    for (const StoreOffer& offer : c.offers) offered = offered || offer.powerup_type == type;
    EXPECT_TRUE(offered) << type;
  }
}

}  // namespace
}  // namespace boomgrid::web
