// The lobby's high-score panel in a whole game against the real web service:
// opened from the lobby, filled by the service's two lists, closed again; in
// English and in German, with screenshots of both.
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

// A list of 30 as the service would send it, to see the panel full.
FormFields thirty_scores(std::string_view who) {
  FormFields answer;
  answer.set("score_cnt", 30);
  for (int i = 0; i < 30; ++i) {
    answer.set("username_" + std::to_string(i), std::string(who) + std::to_string(i + 1));
    answer.set("score_" + std::to_string(i), 9000 - 250 * i);
  }
  return answer;
}

void in_german(LobbyRig& rig, GameRoot& game) {
  game.apply_new_language_selection("German");
  EXPECT_TRUE(rig.wait([&] { return game.current_screen() == Screen::start_screen && game.return_lang_txt("today") == "Heute"; }));
}

class HighscoreSimulation : public ::testing::TestWithParam<std::string> {};

TEST_P(HighscoreSimulation, TheLobbyShowsBothListsInPlaceOfTheRoomBoxAndPutsTheBoxBack) {
  LobbyRig rig(std::vector<RoomServerSetup>{RoomServerSetup{}});
  GameRoot& game = rig.add_game();
  if (GetParam() == "de") in_german(rig, game);
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 77", -77));
  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_TRUE(LobbyRig::shown(game, "highscore_list_button"));
  EXPECT_EQ(LobbyRig::text_of(game, "txt_highscore_list"), game.return_lang_txt("highscore_list"));

  ASSERT_TRUE(rig.tap(game, "highscore_list_button"));
  EXPECT_TRUE(LobbyRig::shown(game, "gui_highscore"));
  EXPECT_FALSE(LobbyRig::shown(game, "lx_room_box"));
  // The service's own lists: no one has scored yet on this fresh database.
  rig.wait([] { return false; }, 1000);
  EXPECT_EQ(LobbyRig::text_of(game, "show_daily"), "");
  EXPECT_TRUE(rig.screenshot(game, "highscores_empty_" + GetParam()));

  game.meta.daily_highscore_received(thirty_scores("today_"));
  game.meta.alltime_highscore_received(thirty_scores("ever_"));
  EXPECT_TRUE(rig.screenshot(game, "highscores_full_" + GetParam()));

  ASSERT_TRUE(rig.tap(game, "gui_highscore.button_close"));
  EXPECT_FALSE(LobbyRig::shown(game, "gui_highscore"));
  EXPECT_TRUE(LobbyRig::shown(game, "lx_room_box"));
  EXPECT_TRUE(rig.screenshot(game, "highscores_closed_" + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, HighscoreSimulation, ::testing::Values("en", "de"));

// A quick game: the player opens the lists while the poll is still under
// way, and its end takes the player into a room. The panel goes with the
// list; the room wait screen shows alone, and back on the list the panel
// stays closed over the room box until it is opened again.
TEST(HighscoreQuickJoin, EnteringARoomClosesThePanel) {
  LobbyRig rig(std::vector<RoomServerSetup>{RoomServerSetup{.answer_delay_ms = 400}});
  GameRoot& game = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(game, "Guest 79", -79, true));
  ASSERT_FALSE(LobbyRig::poll_complete(game));
  ASSERT_TRUE(rig.tap(game, "highscore_list_button"));
  ASSERT_TRUE(LobbyRig::shown(game, "gui_highscore"));

  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000));
  EXPECT_FALSE(LobbyRig::shown(game, "gui_highscore"));
  EXPECT_FALSE(LobbyRig::shown(game, "lx_room_box"));
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(game, "gui_room_wait_screen_loading"); }, 3000));
  EXPECT_TRUE(rig.screenshot(game, "room_wait_after_highscores"));

  ASSERT_TRUE(rig.tap(game, "gui_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_list && rig.poll_complete(game); }));
  EXPECT_FALSE(LobbyRig::shown(game, "gui_highscore"));
  EXPECT_TRUE(LobbyRig::shown(game, "lx_room_box"));
  ASSERT_TRUE(rig.tap(game, "highscore_list_button"));
  EXPECT_TRUE(LobbyRig::shown(game, "gui_highscore"));
  EXPECT_FALSE(LobbyRig::shown(game, "lx_room_box"));
}

}  // namespace
}  // namespace boomgrid::lobby_testing

namespace boomgrid::lobby_testing {
namespace {

class MenuSimulation : public ::testing::TestWithParam<std::string> {};

// The lobby's game menu, its options view and the controls help; the start
// screen's rating bubble and credits roll: as a player sees them.
TEST_P(MenuSimulation, TheMenusOptionsHelpRatingBubbleAndCreditsShowTheirTexts) {
  LobbyRig rig(std::vector<RoomServerSetup>{RoomServerSetup{}});
  GameRoot& game = rig.add_game();
  if (GetParam() == "de") in_german(rig, game);
  // The eighth start screen of an installation shows the rating bubble.
  game.write_quaxel_shared("rate_notification_counter", "7");
  game.return_to_start_screen();
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::start_screen && LobbyRig::shown(game, "gui_rate_notification"); }));
  EXPECT_EQ(LobbyRig::text_of(game, "text_rate_notification"), game.return_lang_txt("rate_description"));
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(game, "gui_client_config_loader"); }));
  EXPECT_TRUE(rig.screenshot(game, "start_rating_bubble_" + GetParam()));
  ASSERT_TRUE(rig.tap(game, "button_credits"));
  EXPECT_TRUE(LobbyRig::shown(game, "gui_credits"));
  for (int frame = 0; frame < 200; ++frame) game.on_frame();
  EXPECT_TRUE(rig.screenshot(game, "credits_" + GetParam()));
  // Further up the roll: the headings with their glyphs over the night backdrop.
  for (int frame = 0; frame < 420; ++frame) game.on_frame();
  EXPECT_TRUE(rig.screenshot(game, "credits_rolling_" + GetParam()));
  ASSERT_TRUE(rig.tap(game, "gui_credits_exit_button"));
  EXPECT_FALSE(LobbyRig::shown(game, "gui_credits"));

  ASSERT_TRUE(rig.enter_lobby(game, "Guest 78", -78));
  ASSERT_TRUE(rig.wait_poll(game));
  ASSERT_TRUE(rig.tap(game, "gui_settings_button"));
  EXPECT_TRUE(LobbyRig::shown(game, "gui_main_menu"));
  EXPECT_TRUE(rig.screenshot(game, "game_menu_" + GetParam()));
  ASSERT_TRUE(rig.tap(game, "gui_button_options"));
  EXPECT_TRUE(rig.screenshot(game, "options_" + GetParam()));
  ASSERT_TRUE(rig.tap(game, "gui_button_options_done"));
  EXPECT_FALSE(LobbyRig::shown(game, "gui_main_menu"));
  EXPECT_EQ(game.read_quaxel_shared("stage_quality"), std::optional<std::string>("MEDIUM"));

  game.meta.match_first_frame(1);
  EXPECT_TRUE(LobbyRig::shown(game, "help_controls"));
  EXPECT_TRUE(rig.screenshot(game, "help_controls_" + GetParam()));
  // The look the lobby set-up gives it on a touch phone, pictured here too.
  DisplayObject* help = game.stage().root().find_path("help_controls", true);
  ASSERT_NE(help, nullptr);
  help->goto_and_stop(2);
  EXPECT_TRUE(rig.screenshot(game, "help_controls_touch_" + GetParam()));
  help->goto_and_stop(1);
  ASSERT_TRUE(rig.tap(game, "donebutton"));
  EXPECT_FALSE(LobbyRig::shown(game, "help_controls"));
  EXPECT_TRUE(rig.screenshot(game, "lobby_buttons_" + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuSimulation, ::testing::Values("en", "de"));

}  // namespace
}  // namespace boomgrid::lobby_testing

namespace boomgrid::lobby_testing {
namespace {

// Muting on the start screen and starting the game again on the same data
// folder: music and sound stay off, and the button shows it.
TEST(MuteSimulation, MutedOnTheStartScreenStartsAgainMuted) {
  LobbyRig rig(std::vector<RoomServerSetup>{RoomServerSetup{}});
  GameRoot& first = rig.add_game("player");
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(first, "gui_client_config_loader"); }));
  ASSERT_TRUE(rig.tap(first, "gui_mute_button"));
  EXPECT_FALSE(first.run.music_enabled);
  EXPECT_FALSE(first.run.sound_enabled);
  first.execute_native_application_exit();

  GameRoot& again = rig.add_game("player");
  EXPECT_FALSE(again.run.music_enabled);
  EXPECT_FALSE(again.run.sound_enabled);
  EXPECT_EQ(again.find_on_screen("gui_mute_button")->current_frame(), 2);
  EXPECT_TRUE(rig.screenshot(again, "start_muted"));
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(again, "gui_client_config_loader"); }));
  ASSERT_TRUE(rig.tap(again, "gui_mute_button"));
  EXPECT_TRUE(again.run.music_enabled);
  EXPECT_EQ(again.run.music_instance, "main_music");
  EXPECT_DOUBLE_EQ(again.run.last_music_volume, 1);
}

}  // namespace
}  // namespace boomgrid::lobby_testing
