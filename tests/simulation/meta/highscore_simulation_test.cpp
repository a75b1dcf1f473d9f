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

}  // namespace
}  // namespace boomgrid::lobby_testing
