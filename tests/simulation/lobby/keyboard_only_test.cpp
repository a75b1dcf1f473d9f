// Everything on the way to a room done with the keyboard alone, against the
// real web service and a room core in memory: the language dialog with the
// arrows and Enter, the start button, registering and logging in by Tab and
// typing, the character and the game choice, then a room from the list.
#include <gtest/gtest.h>

#include "client/lobbex/room_entries.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

class KeyboardOnly : public ::testing::Test {
 protected:
  KeyboardOnly() : rig({{30, false}}) {}

  void key(GameRoot& game, int code, bool shift = false) {
    game.stage().key_down(KeyEvent{code, "", shift});
    game.stage().key_up(KeyEvent{code, "", shift});
    rig.loop.run_ready();
  }
  void type(GameRoot& game, const std::string& text) {
    game.stage().key_down(KeyEvent{0, text});
    rig.loop.run_ready();
  }
  [[nodiscard]] static std::string focused(GameRoot& game) {
    const DisplayObject* stop = game.stage().key_focus();
    return stop ? stop->name : "<none>";
  }
  // Tab until the named stop has the focus; the Tab presses it took.
  int tab_to(GameRoot& game, std::string_view name) {
    for (int presses = 1; presses <= 40; ++presses) {
      key(game, keycode::tab);
      if (focused(game) == name) return presses;
    }
    ADD_FAILURE() << "Tab never reached " << name;
    return 0;
  }

  LobbyRig rig;
};

TEST_F(KeyboardOnly, FromTheLanguageDialogIntoARoom) {
  rig.rooms[0]->create_room(
      lx_create_room_arguments({2, 4, "Quiet Keys", 1, "Beginner (-10)"}), "Host");
  GameRoot& game = rig.add_game({}, false);
  ASSERT_TRUE(LobbyRig::shown(game, "button_lan_english"));
  EXPECT_EQ(focused(game), "button_lan_english");
  key(game, keycode::down);
  EXPECT_EQ(focused(game), "button_lan_german");
  key(game, keycode::right);
  EXPECT_EQ(focused(game), "button_lan_turkish");
  key(game, keycode::down);  // round to the first
  EXPECT_EQ(focused(game), "button_lan_english");
  key(game, keycode::enter);
  ASSERT_TRUE(rig.wait([&] { return game.languages.selected_language == "English" && !LobbyRig::shown(game, "gui_lan_selection") &&
                                    game.current_screen() == Screen::start_screen; }));

  tab_to(game, "button_start_game");
  key(game, keycode::enter);
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::login_screen; }));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "input_user_name"); }));

  // Register by keyboard; the answer puts name and password into the log-in form.
  tab_to(game, "button_register");
  key(game, keycode::enter);
  ASSERT_TRUE(LobbyRig::shown(game, "register_user_name"));
  EXPECT_EQ(tab_to(game, "register_user_name"), 1);
  type(game, "KeyAda");
  key(game, keycode::tab);
  EXPECT_EQ(focused(game), "register_password");
  type(game, "Secret12");
  key(game, keycode::tab);
  EXPECT_EQ(focused(game), "register_e_mail");
  type(game, "ada@example.org");
  tab_to(game, "button_create_account");
  key(game, keycode::enter);
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "input_user_name") && !LobbyRig::shown(game, "gui_login_loading"); }));
  ASSERT_TRUE(LobbyRig::shown(game, "okbutton"));
  tab_to(game, "okbutton");  // the popup's button comes after the form's stops
  key(game, keycode::enter);
  EXPECT_FALSE(LobbyRig::shown(game, "okbutton"));

  // Log in with a name and password typed over the filled-in ones; Enter in
  // a field only ends the typing.
  EXPECT_EQ(tab_to(game, "input_user_name"), 1);
  type(game, "KeyAda");
  key(game, keycode::enter);
  EXPECT_EQ(game.stage().focus(), nullptr);
  key(game, keycode::tab);
  EXPECT_EQ(focused(game), "input_password");
  type(game, "Secret12");
  EXPECT_EQ(LobbyRig::text_of(game, "input_user_name"), "KeyAda");
  EXPECT_EQ(LobbyRig::text_of(game, "input_password"), "Secret12");
  // "Remember me" comes next in the ring; Enter flips it as a tap does and
  // again back, and Shift-Tab goes back to the password.
  key(game, keycode::tab);
  EXPECT_EQ(focused(game), "remember_button");
  const DisplayObject* remember = game.stage().root().find_path("remember_button");
  ASSERT_NE(remember, nullptr);
  const int before = remember->current_frame();  // 1 unticked, 2 ticked
  const auto stored = [&] { return game.read_quaxel_shared("remember_my_pass").value_or("<none>"); };
  key(game, keycode::enter);
  EXPECT_EQ(remember->current_frame(), 3 - before);
  EXPECT_EQ(stored(), before == 1 ? "true" : "false");
  EXPECT_TRUE(rig.screenshot(game, "login_remember_me_keyboard_focus"));
  key(game, keycode::enter);
  EXPECT_EQ(remember->current_frame(), before);
  EXPECT_EQ(stored(), before == 1 ? "false" : "true");
  key(game, keycode::tab, true);
  EXPECT_EQ(focused(game), "input_password");
  tab_to(game, "button_login");
  key(game, keycode::enter);
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "char_choose_button_done"); }));
  EXPECT_GT(game.account.my_player_id, 0);
  EXPECT_EQ(game.account.my_user_name, "KeyAda");

  tab_to(game, "char_choose_button_done");
  key(game, keycode::enter);
  ASSERT_TRUE(LobbyRig::shown(game, "button_join_create_game"));
  tab_to(game, "button_join_create_game");
  key(game, keycode::enter);
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_list; }));
  ASSERT_TRUE(rig.wait_poll(game));
  EXPECT_EQ(LobbyRig::text_of(game, "room_item_0.room_name"), "Quiet Keys");

  tab_to(game, "clicker");
  EXPECT_TRUE(rig.screenshot(game, "room_list_keyboard_focus"));
  key(game, keycode::enter);
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }));
  EXPECT_EQ(game.kit.lx_selected_room_name, "Quiet Keys");
  EXPECT_EQ(game.kit.plid, 2);
}

}  // namespace
}  // namespace boomgrid::lobby_testing
