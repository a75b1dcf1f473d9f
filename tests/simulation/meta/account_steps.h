#pragma once
// Steps a new player takes on the account screens against the real web
// service, shared by the meta simulations: registering and logging in,
// typing, reading the modal popup; and the coins some matches would have
// paid, written straight into the service's SQLite file.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {

inline void set_coins(const std::filesystem::path& database, const std::string& user_name, int coins) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE accounts SET coins = ? WHERE username = ?", -1, &statement, nullptr),
            SQLITE_OK);
  sqlite3_bind_int(statement, 1, coins);
  sqlite3_bind_text(statement, 2, user_name.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

inline void type(GameRoot& game, std::string_view path, std::string text) {
  auto* field = dynamic_cast<TextField*>(game.stage().root().find_path(path, true));
  ASSERT_NE(field, nullptr) << path;
  field->set_text(std::move(text));
}

inline bool popup_says(GameRoot& game, const std::string& text) {
  return LobbyRig::shown(game, "errorpopup") && LobbyRig::text_of(game, "errorpopup.errortext") == text;
}

inline void close_popup(GameRoot& game) {
  if (DisplayObject* popup = game.stage().root().find_path("errorpopup", true)) popup->remove_from_parent();
}

// Registers and logs in as a new player would; ends on the character details.
inline void register_and_log_in(LobbyRig& rig, GameRoot& game, const std::string& name) {
  game.start_game_button_pressed();
  ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::login_screen && LobbyRig::shown(game, "button_register"); }));
  ASSERT_TRUE(rig.tap(game, "button_register"));
  type(game, "register_user_name", name);
  type(game, "register_password", "secret123");
  type(game, "register_e_mail", name + "@example.org");
  ASSERT_TRUE(rig.tap(game, "button_create_account"));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "errorpopup"); }));
  close_popup(game);
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "button_login"); }));
  type(game, "input_user_name", name);
  type(game, "input_password", "secret123");
  ASSERT_TRUE(rig.tap(game, "button_login"));
  ASSERT_TRUE(rig.wait([&] { return game.account.api && game.account.api->session_is_open() &&
                                    LobbyRig::shown(game, "gui_my_powerups_button") &&
                                    !LobbyRig::shown(game, "gui_login_loading"); }));
}

}  // namespace boomgrid::lobby_testing
