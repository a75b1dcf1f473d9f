// A new player, logged in against the real web service: earns a badge and
// finds it in the badge list with its image, buys a shield with coins and
// sees it in the inventory, which the next match start is handed; earns every
// badge there is and pages through them. In English and in German, with
// screenshots of every panel.
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

#include "client/platform/display/controls.h"
#include "tests/simulation/meta/account_steps.h"

namespace boomgrid::lobby_testing {
namespace {

class AccountMeta : public ::testing::TestWithParam<std::string> {
 protected:
  AccountMeta() { rig.load_remote_images = true; }

  std::string shot(const std::string& name) { return name + "_" + GetParam(); }

  void log_in(GameRoot& game, const std::string& name) { register_and_log_in(rig, game, name); }

  // The title the character details' header shows now: its own, or that of
  // the panel open over them.
  std::string header_title(GameRoot& game) {
    return LobbyRig::text_read_at(game, LobbyRig::centre_of(game, "txt_choose_character"));
  }

  LobbyRig rig{std::vector<RoomServerSetup>{RoomServerSetup{}}};
};

TEST_P(AccountMeta, BuysAShieldWithCoinsAndFindsAnEarnedBadgeInTheList) {
  GameRoot& game = rig.add_game();
  if (GetParam() == "de") {
    game.apply_new_language_selection("German");
    ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::start_screen && game.return_lang_txt("buy") == "Kaufen"; }));
  }
  const std::string name = "meta" + GetParam();
  log_in(game, name);

  // A match end as the match reports it: the first match earns badge 1.
  game.meta.trigger_badge("matches_played");
  game.meta.trigger_badge("bombs_placed");
  game.meta.release_badge_buckets();
  ASSERT_TRUE(rig.wait([&] { return !game.meta.badges.badges_to_pop_array.waiting().empty(); }));
  EXPECT_EQ(game.meta.badges.badges_to_pop_array.waiting().front().badge_id, "1");

  // Back to the character details: the list is asked for again and shows it.
  game.show_character_details_screen();
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(game, "gui_login_loading") && game.meta.badges.badge_objects.size() == 1 &&
                                    game.meta.badges.badge_loader_ptr == 1; }));
  EXPECT_EQ(header_title(game), game.return_lang_txt("choose_character"));
  ASSERT_TRUE(rig.tap(game, "gui_my_badges_button"));
  EXPECT_TRUE(LobbyRig::shown(game, "gui_my_badges"));
  EXPECT_EQ(header_title(game), game.return_lang_txt("my_badges"));
  EXPECT_EQ(LobbyRig::text_of(game, "gui_badge_view1.txt_badge_name"), game.return_lang_txt("badge_name_1"));
  EXPECT_TRUE(game.meta.badges.badge_objects[0].badge_displayobject);
  auto* image = dynamic_cast<ImageHolder*>(game.stage().root().find_path("gui_badge_view1.gui_badge_holder", true));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(rig.wait([&] { return image->loaded(); }));
  EXPECT_FALSE(LobbyRig::shown(game, "button_badgelist_down"));
  EXPECT_TRUE(rig.screenshot(game, shot("badge_list")));
  ASSERT_TRUE(rig.tap(game, "gui_my_badges_exit_button"));
  EXPECT_EQ(header_title(game), game.return_lang_txt("choose_character"));

  // Coins as some matches would have paid them; the details show them after a new log-in view.
  set_coins(rig.web_database(), name, 6);
  game.account.change_my_local_coin(6);
  ASSERT_TRUE(rig.tap(game, "gui_my_powerups_button"));
  ASSERT_TRUE(rig.wait([&] { return rig.traced(game, "") && game.meta.store.my_powerups_array.empty() &&
                                    LobbyRig::shown(game, "gui_my_powerups"); }));
  rig.wait([] { return false; }, 300);
  EXPECT_TRUE(rig.screenshot(game, shot("powerups_empty")));
  EXPECT_EQ(header_title(game), game.return_lang_txt("my_powerups"));

  // The whole store, as a new player without a row reaches it: shields come
  // first, the cheapest for 6, all the player has.
  ASSERT_TRUE(rig.tap(game, "gui_powerup_store_open_button"));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "gui_powerup_store_item1"); }));
  EXPECT_EQ(LobbyRig::text_of(game, "gui_powerup_store_item1.powerup_name"), game.return_lang_txt("powerup_shield"));
  EXPECT_EQ(LobbyRig::text_of(game, "gui_powerup_store_item1.powerup_price"), "6");
  EXPECT_TRUE(LobbyRig::shown(game, "gui_powerup_store_page_next"));
  ASSERT_TRUE(rig.tap(game, "gui_powerup_store_page_next"));
  EXPECT_EQ(LobbyRig::text_of(game, "gui_powerup_store_item1.powerup_name"), game.return_lang_txt("powerup_bomb_up"));
  EXPECT_TRUE(rig.screenshot(game, shot("store_all_page2")));
  ASSERT_TRUE(rig.tap(game, "gui_powerup_store_page_prev"));
  EXPECT_TRUE(rig.screenshot(game, shot("store_shields")));
  EXPECT_EQ(header_title(game), game.return_lang_txt("powerup_store"));
  ASSERT_TRUE(rig.tap(game, "gui_powerup_store_item2.gui_powerup_store_item_buy"));
  EXPECT_TRUE(popup_says(game, game.return_lang_txt("not_enough_coins")));
  EXPECT_TRUE(rig.screenshot(game, shot("store_not_enough_coins")));
  game.stage().root().find_path("errorpopup", true)->remove_from_parent();
  ASSERT_TRUE(rig.tap(game, "gui_powerup_store_item1.gui_powerup_store_item_buy"));
  ASSERT_TRUE(rig.wait([&] { return popup_says(game, game.return_lang_txt("bought_powerup")); }));
  EXPECT_EQ(game.account.progression.my_coin, 0);
  ASSERT_TRUE(rig.wait([&] { return game.meta.store.my_powerups_array.size() == 1; }));
  EXPECT_EQ(game.meta.store.my_powerups_array[0], (OwnedPowerup{"powerup_shield", 3, "shield"}));
  game.stage().root().find_path("errorpopup", true)->remove_from_parent();
  EXPECT_TRUE(LobbyRig::shown(game, "gui_my_powerup_1"));
  EXPECT_EQ(LobbyRig::text_of(game, "gui_my_powerup_1.powerup_name"), game.return_lang_txt("powerup_shield"));
  EXPECT_TRUE(rig.screenshot(game, shot("powerups_with_shield")));
  EXPECT_EQ(header_title(game), game.return_lang_txt("my_powerups"));

  // A match start counts the match against it; its answer still counts that
  // match, so the shield works in it, and the next start finds one match less.
  game.meta.request_and_generate_my_powerups_array(1);
  rig.wait([] { return false; }, 300);
  EXPECT_EQ(game.meta.store.my_powerups_array.at(0).duration, 3);
  game.meta.request_and_generate_my_powerups_array(1);
  ASSERT_TRUE(rig.wait([&] { return game.meta.store.my_powerups_array.size() == 1 &&
                                    game.meta.store.my_powerups_array[0].duration == 2; }));
  ASSERT_TRUE(rig.tap(game, "gui_my_powerups_exit_button"));
  EXPECT_FALSE(LobbyRig::shown(game, "gui_my_powerups"));
  EXPECT_EQ(header_title(game), game.return_lang_txt("choose_character"));
}

// Every badge the service awards, earned at once: twelve on the first page
// and eight on the second, each with its own picture and name.
TEST_P(AccountMeta, EveryBadgeOfTheServiceIsListedOnTwoPagesWithItsOwnPicture) {
  GameRoot& game = rig.add_game();
  if (GetParam() == "de") {
    game.apply_new_language_selection("German");
    ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::start_screen && game.return_lang_txt("buy") == "Kaufen"; }));
  }
  log_in(game, "collector" + GetParam());
  std::ifstream list(std::string(BOOMGRID_ASSETS_DIR) + "/content/badges.json");
  const nlohmann::json badges = nlohmann::json::parse(list);
  std::map<std::string, int64_t> highest;
  for (const auto& badge : badges)
    highest[badge["counter_name"]] = std::max<int64_t>(highest[badge["counter_name"]], badge["threshold"]);
  for (const auto& [counter, threshold] : highest) game.meta.call_badge_increment_counter(counter, threshold);
  rig.wait([] { return false; }, 500);

  game.show_character_details_screen();
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(game, "gui_login_loading") &&
                                    game.meta.badges.badge_objects.size() == badges.size(); }));
  ASSERT_TRUE(rig.tap(game, "gui_my_badges_button"));
  std::set<std::string> pictures;
  for (const auto& entry : game.meta.badges.badge_objects) {
    EXPECT_TRUE(entry.badge_displayobject) << entry.badge_image_url;
    pictures.insert(entry.badge_image_url);
  }
  EXPECT_EQ(pictures.size(), badges.size());
  const auto view = [&](int k, std::string_view part) { return "gui_badge_view" + std::to_string(k) + "." + std::string(part); };
  for (int page = 0; page < 2; ++page) {
    for (int k = 1; k <= 12; ++k) {
      const size_t index = static_cast<size_t>(page * 12 + k - 1);
      const std::string name = LobbyRig::text_of(game, view(k, "txt_badge_name"));
      if (index < badges.size()) {
        EXPECT_EQ(name, game.meta.badges.badge_objects[index].badge_name) << page << " " << k;
        EXPECT_NE(name, "") << page << " " << k;
      } else {
        EXPECT_EQ(name, "") << page << " " << k;
      }
    }
    EXPECT_EQ(LobbyRig::shown(game, "button_badgelist_down"), page == 0);
    EXPECT_EQ(LobbyRig::shown(game, "button_badgelist_up"), page == 1);
    EXPECT_TRUE(rig.screenshot(game, shot("badge_list_all_page" + std::to_string(page + 1))));
    if (page == 0) {
      ASSERT_TRUE(rig.tap(game, "button_badgelist_down"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountMeta, ::testing::Values("en", "de"));

}  // namespace
}  // namespace boomgrid::lobby_testing
