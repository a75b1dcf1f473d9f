// The lobby's high-score panel: both lists asked for on each opening, each
// text replaced by its own answer, the room list box hidden and restored.
#include "client/meta/tests/meta_rig.h"
#include "client/platform/display/text_field.h"

namespace boomgrid::testing {
namespace {

std::string text_of(DisplayObject& scope, std::string_view name) {
  auto* field = scope.find_as<TextField>(name);
  return field != nullptr ? field->text() : "<absent>";
}

TEST(HighscorePanel, OpeningAsksForBothListsAndShowsThePanelInPlaceOfTheRoomBox) {
  MetaRig rig;
  DisplayObject& lobby = rig.make_lobby();
  rig.meta.lobby_setup();
  DisplayObject* panel = lobby.find("gui_highscore");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->visible);
  EXPECT_EQ(text_of(lobby, "txt_highscore_list"), "<highscore_list>");
  EXPECT_EQ(text_of(*panel, "txt_today"), "<today>");
  EXPECT_EQ(text_of(*panel, "txt_all_time"), "<all_time>");

  rig.meta.highscore_list_button_pressed();
  EXPECT_TRUE(panel->visible);
  EXPECT_FALSE(lobby.find("lx_room_box")->visible);
  ASSERT_EQ(rig.host.calls.size(), 2U);
  WebCall alltime = rig.host.take_call();
  WebCall daily = rig.host.take_call();
  EXPECT_EQ(alltime.function, "get_alltime_highscores");
  EXPECT_EQ(daily.function, "get_daily_highscores");

  // The answers may come in either order; each fills its own list.
  daily.answer(FormFields{{"score_cnt", "1"}, {"username_0", "ada"}, {"score_0", "12"}});
  EXPECT_EQ(text_of(*panel, "show_daily"), "1- ada / 12\n");
  EXPECT_EQ(text_of(*panel, "show_all_time"), "");
  alltime.answer(FormFields{{"score_cnt", "1"}, {"username_0", "bo"}, {"score_0", "99"}});
  EXPECT_EQ(text_of(*panel, "show_all_time"), "1- bo / 99\n");

  rig.meta.gui_highscore_button_close_pressed();
  EXPECT_FALSE(panel->visible);
  EXPECT_TRUE(lobby.find("lx_room_box")->visible);
}

TEST(HighscorePanel, TheListsNeedNoSessionAndEachOpeningAsksAgain) {
  MetaRig rig;
  rig.host.session_open = false;
  rig.make_lobby();
  rig.meta.lobby_setup();
  rig.meta.open_gui_highscore();
  rig.meta.close_gui_highscore();
  rig.meta.open_gui_highscore();
  EXPECT_EQ(rig.host.calls.size(), 4U);
}

// The lobby's buttons below the lists (more games) stay under the open panel;
// the game menu, which the settings button above it opens, stays over it.
TEST(HighscorePanel, TheOpenPanelLiesOverTheLobbyButtonsAndUnderTheGameMenu) {
  MetaRig rig;
  DisplayObject& lobby = rig.make_lobby();
  rig.meta.lobby_setup();
  const auto index = [&](std::string_view name) {
    const DisplayObject* found = lobby.find(name);
    const DisplayObject* child = found;
    while (child != nullptr && child->parent() != &lobby) child = child->parent();
    return child != nullptr ? lobby.child_index(*child) : -1;
  };
  ASSERT_GE(index("gui_more_games_button_room_selection"), 0);
  ASSERT_GE(index("gui_main_menu"), 0);
  for (int opening = 0; opening < 2; ++opening) {
    rig.meta.open_gui_highscore();
    EXPECT_GT(index("gui_highscore"), index("gui_more_games_button_room_selection")) << opening;
    EXPECT_GT(index("gui_highscore"), index("highscore_list_button")) << opening;
    EXPECT_LT(index("gui_highscore"), index("gui_main_menu")) << opening;
    rig.meta.close_gui_highscore();
  }
}

TEST(HighscorePanel, AnotherLobbySetUpMakesNoSecondPanelAndHidesIt) {
  MetaRig rig;
  DisplayObject& lobby = rig.make_lobby();
  rig.meta.lobby_setup();
  rig.meta.open_gui_highscore();
  rig.meta.lobby_setup();
  size_t panels = 0;
  for (const auto& child : lobby.children()) panels += child->name == "gui_highscore" ? 1 : 0;
  EXPECT_EQ(panels, 1U);
  EXPECT_FALSE(lobby.find("gui_highscore")->visible);
}

}  // namespace
}  // namespace boomgrid::testing
