// The rating prompt's counter, the mute button, the credits roll, the game
// menu and its options view, the help panel by level, and the clouds.
#include "client/meta/rating_counter.h"
#include "client/meta/tests/meta_rig.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "client/platform/display/text_field.h"

namespace boomgrid::testing {
namespace {

// The start screen's objects the controls act on.
DisplayObject& start_screen(MetaRig& rig) {
  // Adds a named object with the given number of looks to the host's screen and returns it, so
  // that children can be hung below it.
  auto add = [&](std::string name, int looks = 1) {
    auto object = std::make_shared<DisplayObject>(std::move(name));
    object->set_total_frames(looks);
    rig.host.screen->add_child(object);
    return object;
  };
  add("gui_rate_notification")->add_child(std::make_shared<TextField>("text_rate_notification"));
  auto rate = add("gui_button_rate");
  auto icon = std::make_shared<DisplayObject>("platform_icon");
  icon->set_total_frames(2);
  rate->add_child(icon);
  add("gui_mute_button", 2);
  rig.stage.root().add_child(rig.host.screen);
  return *rig.host.screen;
}

bool bubble_shown(MetaRig& rig) { return rig.host.screen->find("gui_rate_notification")->visible; }

TEST(RatingPrompt, AFreshInstallationShowsTheBubbleFromTheEighthStartScreenUntilTheRateButton) {
  MetaRig rig;
  start_screen(rig);
  std::vector<std::string> stored;
  std::vector<bool> bubble;
  for (int setup = 1; setup <= 9; ++setup) {
    rig.meta.handle_rate_notification();
    // The counter and the bubble are noted after each set-up, so the two lists below line up: the
    // seventh stores 7 and shows nothing, and the eighth finds 7, leaves it and shows the bubble.
    stored.push_back(rig.host.store["rate_notification_counter"]);
    bubble.push_back(bubble_shown(rig));
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "7", "7"}));
  EXPECT_EQ(bubble, (std::vector<bool>{false, false, false, false, false, false, false, true, true}));
  TouchEvent tap;
  // Calls the button's handler directly. It must be wired by now, which is why this follows the
  // set-ups.
  rig.host.screen->find("gui_button_rate")->on_release(tap);
  // One above the limit of 7 is the mark that ends the prompt: later set-ups neither show the
  // bubble nor change the number.
  EXPECT_EQ(rig.host.store["rate_notification_counter"], "8");
  rig.meta.handle_rate_notification();
  EXPECT_FALSE(bubble_shown(rig));
  EXPECT_EQ(rig.host.store["rate_notification_counter"], "8");
}

TEST(RatingPrompt, AStoredCounterThatIsNotAWholeNumberBecomesOne) {
  // Parsing is strict: "7x", "3.5" and " 4" each contain a number, but the whole text is not one,
  // so the count starts again at 1.
  for (const char* junk : {"seven", "", "7x", "3.5", " 4"}) {
    const RatingStep step = rate_notification_step(std::string(junk), 7);
    EXPECT_EQ(step.store, std::optional<std::string>("1")) << junk;
    EXPECT_FALSE(step.show_bubble);
  }
  EXPECT_EQ(rate_notification_step(std::nullopt, 7).store, std::optional<std::string>("1"));
  // A counter past the limit is left alone. Storing anything smaller would bring the bubble back.
  EXPECT_FALSE(rate_notification_step(std::string("12"), 7).store.has_value());
}

TEST(MuteButton, MutingStoresBothOffAndUnmutingPlaysTheMainMusicAtFullVolume) {
  MetaRig rig;
  start_screen(rig);
  rig.meta.gui_mute_button_pressed();
  EXPECT_FALSE(rig.host.sound);
  EXPECT_FALSE(rig.host.music);
  EXPECT_EQ(rig.host.store["sound_enabled"], "false");
  EXPECT_EQ(rig.host.store["music_enabled"], "false");
  EXPECT_EQ(rig.host.screen->find("gui_mute_button")->current_frame(), 2);
  // Drops what muting logged, so the comparison below covers only the second press.
  rig.host.music_log.clear();
  rig.meta.gui_mute_button_pressed();
  // The old music is stopped before the main music starts, and the order in the log is part of the
  // check.
  EXPECT_EQ(rig.host.music_log, (std::vector<std::string>{"stop", "start main_music 1.000000"}));
  EXPECT_EQ(rig.host.store["sound_enabled"], "true");
  EXPECT_EQ(rig.host.store["music_enabled"], "true");
  EXPECT_EQ(rig.host.screen->find("gui_mute_button")->current_frame(), 1);
}

// The credits panel with a roll of 100 pixels.
TEST(Credits, TheRollClimbsAPixelAFrameStartsAgainBelowAndAFingerHoldsIt) {
  MetaRig rig;
  auto panel = std::make_shared<DisplayObject>("gui_credits");
  auto scroller = std::make_shared<DisplayObject>("gui_credits_scroller");
  // Gives the scroller its height of 100, which decides when the roll has left at the top.
  auto roll = std::make_shared<Shape>("roll");
  roll->w = 50;
  roll->h = 100;
  scroller->add_child(roll);
  panel->add_child(scroller);
  rig.host.screen->add_child(panel);
  rig.stage.root().add_child(rig.host.screen);
  rig.meta.open_credits();
  EXPECT_TRUE(panel->visible);
  EXPECT_FLOAT_EQ(scroller->y, 470);
  rig.stage.tick();
  EXPECT_FLOAT_EQ(scroller->y, 469);
  TouchEvent touch;
  // A press on the panel holds the roll: the tick that follows must not move it, and the release
  // lets it climb again.
  panel->on_press(touch);
  rig.stage.tick();
  EXPECT_FLOAT_EQ(scroller->y, 469);
  panel->on_release(touch);
  // Up to where the last line has passed 10 pixels above the top: y + 100 < -10.
  while (scroller->y > -110) rig.stage.tick();
  // At -110 the sum -110 + 100 is exactly -10, which is not yet below -10, so the roll is still in
  // place. The next tick goes past the limit and puts it back at 470.
  EXPECT_FLOAT_EQ(scroller->y, -110);
  rig.stage.tick();
  EXPECT_FLOAT_EQ(scroller->y, 470);
  rig.meta.close_credits();
  EXPECT_FALSE(panel->visible);
  // A closed panel must no longer scroll, so the position stays the same over this tick.
  rig.stage.tick();
  EXPECT_FLOAT_EQ(scroller->y, 470);
}

// The roll is drawn once per language; the panel shows the chosen one's.
TEST(Credits, TheRollShowsTheLookOfTheChosenLanguage) {
  // An empty language falls back to the first look, as English does.
  for (const auto& [language, look] : std::initializer_list<std::pair<const char*, int>>{
           {"English", 1}, {"German", 2}, {"Turkish", 3}, {"", 1}}) {
    MetaRig rig;
    rig.host.language = language;
    auto panel = std::make_shared<DisplayObject>("gui_credits");
    auto scroller = std::make_shared<DisplayObject>("gui_credits_scroller");
    scroller->set_total_frames(3);
    panel->add_child(scroller);
    rig.host.screen->add_child(panel);
    rig.stage.root().add_child(rig.host.screen);
    rig.meta.open_credits();
    EXPECT_EQ(scroller->current_frame(), look) << language;
  }
}

class GameMenu : public ::testing::Test {
 protected:
  GameMenu() {
    lobby = &rig.make_lobby();
    rig.stage.root().add_child(rig.host.screen);
    // Comes after the lobby is built and on the stage, because the set-up works on the lobby's
    // objects and the tests look up the menu there afterwards.
    rig.meta.lobby_setup();
  }
  DisplayObject& menu() { return *lobby->find("gui_main_menu"); }
  // Dereferenced without a check, so a test opens the options view before it asks for a combo box.
  ComboBox& combo(std::string_view name) { return *menu().find_as<ComboBox>(name); }
  std::string chosen(std::string_view name) { return combo(name).selected()->label; }
  void click(std::string_view name) { rig.meta.gui_main_menu_global_click(*menu().find(name)); }

  MetaRig rig;
  DisplayObject* lobby = nullptr;
};

TEST_F(GameMenu, OptionsPreselectTheCurrentStateSoundOffMusicOnQualityLow) {
  // The state is set before the menu opens, since the options take their selection from what is in
  // force at that moment.
  rig.host.sound = false;
  rig.host.music = true;
  rig.stage.set_quality("LOW");
  rig.meta.open_gui_main_menu();
  click("gui_button_options");
  EXPECT_EQ(menu().current_frame(), 2);
  EXPECT_EQ(chosen("sound_combo"), "<off>");
  EXPECT_EQ(chosen("music_combo"), "<on>");
  // Low quality is presented as anti-aliasing switched off.
  EXPECT_EQ(chosen("anti_aliasing_combo"), "<off>");
  EXPECT_EQ(combo("music_combo").items.size(), 2U);
  EXPECT_FLOAT_EQ(combo("music_combo").row_height, 35);
}

TEST_F(GameMenu, ClosingTheOptionsStoresAllThreeEvenUnchanged) {
  rig.meta.open_gui_main_menu();
  click("gui_button_options");
  click("gui_button_options_done");
  EXPECT_FALSE(menu().visible);
  EXPECT_EQ(rig.host.store["sound_enabled"], "true");
  EXPECT_EQ(rig.host.store["music_enabled"], "true");
  // Nobody chose this value. It is the stage's current quality, written back on closing like the
  // two switches.
  EXPECT_EQ(rig.host.store["stage_quality"], "MEDIUM");
  // Closing takes the handler off the box, so a later change of its selection cannot reach the
  // settings.
  EXPECT_EQ(combo("sound_combo").on_change, nullptr);
}

TEST_F(GameMenu, ChoicesTakeEffectAtOnce) {
  rig.meta.open_gui_main_menu();
  click("gui_button_options");
  // Entry 0 is on and entry 1 is off. The handler takes no argument and has to read the selection,
  // so select comes before on_change.
  combo("anti_aliasing_combo").select(1);
  combo("anti_aliasing_combo").on_change();
  EXPECT_EQ(rig.stage.quality(), "LOW");
  combo("sound_combo").select(1);
  combo("sound_combo").on_change();
  EXPECT_FALSE(rig.host.sound);
  combo("music_combo").select(1);
  combo("music_combo").on_change();
  EXPECT_FALSE(rig.host.music);
  combo("music_combo").select(0);
  combo("music_combo").on_change();
  EXPECT_TRUE(rig.host.music);
  // Music switched on here resumes the last track, whereas the mute button starts the main music.
  EXPECT_EQ(rig.host.music_log.back(), "start last");
}

TEST_F(GameMenu, TheMenuHidesAnUpBannerAndEitherCloseShowsItAgain) {
  // The banner has to be up before the menu opens, since the menu only hides and shows one that
  // exists.
  rig.meta.check_for_ads_to_show({.dead = true});
  DisplayObject* banner = rig.banner_layer->find("house_banner");
  ASSERT_NE(banner, nullptr);
  rig.meta.open_gui_main_menu();
  EXPECT_FALSE(banner->visible);
  click("gui_button_return_to_game");
  EXPECT_TRUE(banner->visible);
  rig.meta.open_gui_main_menu();
  click("gui_button_options");
  EXPECT_FALSE(banner->visible);
  click("gui_button_options_done");
  EXPECT_TRUE(banner->visible);
  // Two openings and three entries: return to game, options and done.
  EXPECT_EQ(rig.host.sounds.size(), 5U);  // the click sound on opening and on each entry
}

TEST_F(GameMenu, WithNoBannerTheMenuChangesNothingAndExitRoomLeaves) {
  rig.meta.open_gui_main_menu();
  click("gui_button_exit_room");
  EXPECT_EQ(rig.host.rooms_left, 1);
  // Closing the menu on the way out must not ask for a banner where there was none.
  EXPECT_EQ(rig.banner_layer->find("house_banner"), nullptr);
}

TEST_F(GameMenu, TheHelpPanelShowsByItselfOnlyUpToLevelTwo) {
  struct Case {
    int level;
    bool shown;
  } const cases[] = {{1, true}, {2, true}, {3, false}, {40, false}};
  for (const auto& c : cases) {
    // Each case begins with a fresh set-up, which has to hide the panel again whatever the case
    // before left.
    rig.meta.lobby_setup();
    DisplayObject* help = lobby->find("help_controls");
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->visible);
    // The level is passed in at the match's first frame, and this call alone decides whether the
    // panel opens: 2 is the last level that gets it.
    rig.meta.match_first_frame(c.level);
    EXPECT_EQ(help->visible, c.shown) << c.level;
    rig.meta.help_controls_donebutton_pressed();
    EXPECT_FALSE(help->visible);
  }
}

TEST(Clouds, TheWindCarriesThemAndACloudThatLeavesComesBackOnTheOtherSide) {
  MetaRig rig;
  auto background = std::make_shared<DisplayObject>("gfx_active_bg");
  auto sky = std::make_shared<Shape>("gfx_active_bg_sky");
  // The sky's width is what the clouds are measured against: they start at 735 and turn back
  // beyond 735 + 80 = 815.
  sky->w = 735;
  sky->h = 300;
  background->add_child(sky);
  // Four clouds named cloud1 to cloud4, each with three looks to draw from.
  for (int k = 1; k <= 4; ++k) {
    auto cloud = std::make_shared<DisplayObject>("cloud" + std::to_string(k));
    cloud->set_total_frames(3);
    background->add_child(cloud);
  }
  rig.host.screen->add_child(background);
  // Draws: the highest bound, so no new wind (1000 is not 0) and the last look.
  rig.host.random = [](int64_t, int64_t high) { return high; };
  rig.meta.lobby_setup();  // the wind starts at 1
  rig.meta.reset_all_clouds();
  DisplayObject* cloud = background->find("cloud1");
  EXPECT_FLOAT_EQ(cloud->x, 735);
  EXPECT_FLOAT_EQ(cloud->y, 250);
  EXPECT_EQ(cloud->current_frame(), 3);
  // With a wind of 1 the cloud moves one pixel a frame, so 80 frames take it from 735 to 815. That
  // is the limit itself, and only the next frame passes it.
  for (int frame = 0; frame < 80; ++frame) rig.meta.handle_clouds();
  EXPECT_FLOAT_EQ(cloud->x, 815);
  rig.meta.handle_clouds();  // past the width plus 80: back at the left, 60 + 60 out
  EXPECT_FLOAT_EQ(cloud->x, -120);
  rig.host.random = [](int64_t low, int64_t) { return low; };  // a new wind: 0 → east, 1/4
  rig.meta.handle_clouds();
  // The new wind replaces the old one within a single frame, from 1 straight to 0.25, with no
  // gradual change.
  EXPECT_DOUBLE_EQ(rig.meta.menus.cloud_wind_speed, 0.25);
}

}  // namespace
}  // namespace boomgrid::testing
