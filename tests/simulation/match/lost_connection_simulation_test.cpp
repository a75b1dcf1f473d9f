// A room server that goes away in the middle of a match, on four games
// against the room core in memory: every game notices at its next sends,
// gives up after the retry limit, shows the lost-connection popup over the
// arena it stays on, and stops its match there, controls and all.
#include <functional>

#include "tests/simulation/match/combat_rig.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr std::string_view connection_error_line = "Connection error. Attempting to reconnect.";
constexpr std::string_view connection_lost_line = "Connection lost. Please refresh the game to play.";

class LostConnection : public CombatRig {
 protected:
  [[nodiscard]] bool everywhere(const std::function<bool(GameRoot&)>& holds, int64_t limit) {
    return rig.wait([&] {
      for (GameRoot* game : games)
        if (!holds(*game)) return false;
      return true;
    }, limit);
  }
  static std::string top_chat_line(GameRoot& game) { return LobbyRig::text_of(game, "chat_box_holder.chat_show_1"); }
};

TEST_F(LostConnection, EveryGameShowsThePopupAndStopsItsMatchOnTheArena) {
  start_match(0);
  lay_out(open_arena({}));
  const int64_t cut_at = rig.clock.now_ms();
  rig.rooms[0].reset();

  // Each game notices at its next send, over the arena, and plays on meanwhile.
  ASSERT_TRUE(everywhere([](GameRoot& game) { return top_chat_line(game) == connection_error_line; }, 5000));
  for (GameRoot* game : games) {
    EXPECT_TRUE(game->room.game_active) << game->kit.plid;
    EXPECT_FALSE(LobbyRig::shown(*game, "errorpopup")) << game->kit.plid;
  }
  // It gives up at the tenth failed send: the match sends at least every few
  // seconds, so well within a minute.
  ASSERT_TRUE(everywhere([](GameRoot& game) { return LobbyRig::shown(game, "errorpopup"); }, 60000));
  EXPECT_LT(rig.clock.now_ms() - cut_at, 60000);
  for (GameRoot* game : games) {
    const int plid = game->kit.plid;
    EXPECT_EQ(LobbyRig::text_of(*game, "errorpopup.errortext"), game->return_lang_txt("connection_lost")) << plid;
    EXPECT_EQ(top_chat_line(*game), connection_lost_line) << plid;
    EXPECT_EQ(game->current_screen(), Screen::match) << plid;
    EXPECT_FALSE(game->room.game_active) << plid;
    EXPECT_FALSE(game->kit.lx_socket_is_open()) << plid;
  }
  EXPECT_TRUE(rig.screenshot(player(2), "lost_connection_popup"));

  // The match has stopped: its clock stands and a held key no longer moves
  // the own player.
  GameRoot& walker = player(1);
  const double x = entry(walker, "pl1x");
  const std::string match_time = LobbyRig::text_of(walker, "txt_match_timer");
  walker.stage().key_down(KeyEvent{key_right, ""});
  rig.wait([] { return false; }, 2000);
  walker.stage().key_up(KeyEvent{key_right, ""});
  EXPECT_EQ(entry(walker, "pl1x"), x);
  EXPECT_EQ(LobbyRig::text_of(walker, "txt_match_timer"), match_time);

  // The popup goes with its button; the player stays on the stopped arena
  // and nothing tries to connect again.
  ASSERT_TRUE(rig.tap(walker, "okbutton"));
  rig.wait([] { return false; }, 2000);
  EXPECT_FALSE(LobbyRig::shown(walker, "errorpopup"));
  EXPECT_EQ(walker.current_screen(), Screen::match);
  EXPECT_FALSE(walker.kit.lx_socket_is_open());
  EXPECT_TRUE(rig.screenshot(walker, "lost_connection_dismissed"));
}

}  // namespace
}  // namespace boomgrid::lobby_testing
