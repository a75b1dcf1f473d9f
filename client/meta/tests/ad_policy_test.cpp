// The ad policy across death, spectating and the next match, the menu and
// the chat hiding a banner, the lobby removing it, and the house layer's
// banner and event lines.
#include <fstream>

#include "client/meta/tests/meta_rig.h"

namespace boomgrid::testing {

// The tests here drive the ad policy through the rig's meta object and judge it by three traces:
// the banner object in the banner layer, the ads_visible flag, and the event lines in the
// analytics file. The function below rereads that file from its start on each call and parses a
// JSON object from every line, so a malformed line fails the test by throwing. An absent file
// yields an empty list, which is how a test sees that nothing was logged. Each test owns its own
// rig, so neither policy state nor file carries over.
std::vector<nlohmann::json> MetaRig::events() const {
  std::vector<nlohmann::json> lines;
  std::ifstream in(dir.path() / kAnalyticsFileName);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

namespace {

std::vector<std::string> event_names(const MetaRig& rig) {
  std::vector<std::string> names;
  for (const auto& e : rig.events()) names.push_back(e.at("event"));
  return names;
}

// Null means that no banner exists. A banner hidden by the chat or the menu is still found here
// with visible false, and the tests rely on that difference.
DisplayObject* banner(MetaRig& rig) { return rig.banner_layer->find("house_banner"); }

// The defaults describe a player in a running match. Each constant below sets a single flag, so
// each reason is tested alone.
constexpr AdConditions playing{};
constexpr AdConditions dead{.dead = true};
constexpr AdConditions spectating{.spectator = true};
constexpr AdConditions next_match_countdown{.loading_popup_shown = true};
constexpr AdConditions clock_missing{.tms_loading_shown = true};

TEST(AdPolicy, EachReasonNotToBePlayingBringsABannerAndPlayingAgainRemovesIt) {
  for (const AdConditions& reason : {dead, spectating, next_match_countdown, clock_missing}) {
    MetaRig rig;
    rig.meta.check_for_ads_to_show(playing);
    EXPECT_EQ(banner(rig), nullptr);
    rig.meta.check_for_ads_to_show(reason);
    ASSERT_NE(banner(rig), nullptr);
    EXPECT_TRUE(banner(rig)->visible);
    EXPECT_TRUE(rig.meta.ads.ads_visible);
    rig.meta.check_for_ads_to_show(playing);
    EXPECT_EQ(banner(rig), nullptr);
    EXPECT_FALSE(rig.meta.ads.ads_visible);
  }
}

TEST(AdPolicy, ADeathThenTheCountdownThenTheNextMatchAsksForOneBannerAndRemovesItOnce) {
  MetaRig rig;
  rig.meta.check_for_ads_to_show(playing);
  rig.meta.check_for_ads_to_show(dead);
  rig.meta.check_for_ads_to_show(dead);
  // Two reasons at once, and then a change from one reason to another, are still one unbroken wish
  // for a banner.
  rig.meta.check_for_ads_to_show({.dead = true, .loading_popup_shown = true});
  rig.meta.check_for_ads_to_show(next_match_countdown);
  rig.meta.check_for_ads_to_show(playing);
  rig.meta.check_for_ads_to_show(playing);
  // Four checks in a row want a banner and two do not, yet only the two changes of the wish leave
  // a line.
  EXPECT_EQ(event_names(rig), (std::vector<std::string>{"banner_shown", "banner_removed"}));
}

TEST(AdPolicy, ABannerHiddenByTheChatStaysHiddenUntilTheChatShowsItAgain) {
  MetaRig rig;
  rig.meta.check_for_ads_to_show(spectating);
  rig.meta.chat_bar_hide_banner();
  // The condition still holds, and a policy that showed the banner again on every check would undo
  // the chat's hiding here.
  rig.meta.check_for_ads_to_show(spectating);
  ASSERT_NE(banner(rig), nullptr);
  EXPECT_FALSE(banner(rig)->visible);
  rig.meta.chat_bar_show_banner();
  EXPECT_TRUE(banner(rig)->visible);
}

TEST(AdPolicy, WithNoBannerUpTheChatChangesNothing) {
  MetaRig rig;
  rig.meta.chat_bar_hide_banner();
  rig.meta.chat_bar_show_banner();
  EXPECT_EQ(banner(rig), nullptr);
  EXPECT_TRUE(rig.events().empty());
}

TEST(AdPolicy, TheLobbySetUpLeavesNoBannerAndTheNextDeathAsksAgain) {
  MetaRig rig;
  rig.meta.check_for_ads_to_show(dead);
  rig.meta.lobby_setup_ads();
  EXPECT_EQ(banner(rig), nullptr);
  EXPECT_FALSE(rig.meta.ads.ads_visible);
  // The same condition as before must count as new. If the lobby left ads_visible set, this check
  // would see no change and ask for nothing.
  rig.meta.check_for_ads_to_show(dead);
  EXPECT_NE(banner(rig), nullptr);
}

TEST(AdPolicy, AFailedShowIsTracedAndNotRetriedUntilTheWishEndsAndStartsAgain) {
  MetaRig rig;
  // Keeps the layer so that it can be put back after the failed show.
  DisplayPtr layer = rig.banner_layer;
  rig.banner_layer = nullptr;  // nowhere to put it: the layer throws
  rig.meta.check_for_ads_to_show(dead);
  // The flag records the wish, not its success, so it is set although no banner came up.
  EXPECT_TRUE(rig.meta.ads.ads_visible);
  bool traced = false;
  for (const auto& line : rig.traces) traced = traced || line.starts_with("ERROR CAUGHT: admob_show_ad");
  EXPECT_TRUE(traced);
  rig.banner_layer = layer;
  // The layer works again, but the wish has not changed since the failure, so nothing is asked
  // for.
  rig.meta.check_for_ads_to_show(dead);
  EXPECT_EQ(banner(rig), nullptr);
  rig.meta.check_for_ads_to_show(playing);
  rig.meta.check_for_ads_to_show(dead);
  EXPECT_NE(banner(rig), nullptr);
}

TEST(HouseLayer, TheBannerIsMarkedCarriesTheGamesMessageAndSitsTopCentre35Down) {
  MetaRig rig;
  rig.meta.check_for_ads_to_show(dead);
  DisplayObject* shown = banner(rig);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(dynamic_cast<TextField*>(shown->find("house_banner_marker"))->text(), "AD");
  EXPECT_EQ(dynamic_cast<TextField*>(shown->find("house_banner_text"))->text(), "Play Boomgrid!");
  EXPECT_FLOAT_EQ(shown->y, 35);
  // The banner's middle lies 160 from its left edge: x is 207.5, and 207.5 + 160 = 367.5, half of
  // 735.
  EXPECT_FLOAT_EQ(shown->x + 160, 735.0F / 2);
}

TEST(HouseLayer, SessionsAreEventLinesWithTheirNameAndNeverTheKey) {
  MetaRig rig;
  rig.meta.start_analytics_session();
  rig.meta.init_ad_network();
  rig.clock().advance(1500);
  rig.meta.end_analytics_session();
  const auto lines = rig.events();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].at("event"), "session_start");
  EXPECT_EQ(lines[1].at("event"), "session_end");
  EXPECT_EQ(lines[1].at("t_ms").get<int64_t>() - lines[0].at("t_ms").get<int64_t>(), 1500);
  // The raw text is searched instead of the parsed fields, so the key would be found under
  // whatever name it was written.
  std::ifstream in(rig.dir.path() / kAnalyticsFileName);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find(MetaSettings{}.analytics_key), std::string::npos);
}

}  // namespace
}  // namespace boomgrid::testing
