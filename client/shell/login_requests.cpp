// Logging in and playing as a guest. A log-in opens the web session and
// loads the player's score and coins; a guest gets a made-up name and no
// account calls at all.
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

std::string field_text(DisplayObject* content, std::string_view name) {
  auto* field = content != nullptr ? dynamic_cast<TextField*>(content->find(name)) : nullptr;
  return field != nullptr ? field->text() : std::string();
}

constexpr int remember_on = 2;

}  // namespace

void GameRoot::execute_login() {
  DisplayObject* content = screen_content();
  const std::string user_name = field_text(content, "input_user_name");
  const std::string password = field_text(content, "input_password");
  if (user_name.empty() || password.empty()) return;

  FormFields fields;
  fields.set("username", user_name);
  fields.set("password", password);
  const ApiCallResult sent =
      account.api->call("login", std::move(fields), [this](const FormFields& answer) { player_login_complete(answer); });
  if (sent.failed()) {
    trace("login not sent: " + sent.error);
    return;
  }
  show_login_loading(true);

  DisplayObject* remember = content != nullptr ? content->find("remember_button") : nullptr;
  if (remember != nullptr && remember->current_frame() == remember_on) {
    if (read_quaxel_shared("user_name") != user_name) write_quaxel_shared("user_name", user_name);
    if (read_quaxel_shared("password") != password) write_quaxel_shared("password", password);
  } else {
    write_quaxel_shared("user_name", "");
    write_quaxel_shared("password", "");
  }
}

void GameRoot::player_login_complete(const FormFields& answer) {
  show_login_loading(false);
  if (answer.number_or("ok", 0) != 1) {
    // Whatever went wrong, network included, the player sees one message and
    // the remembered password is forgotten.
    pop_error(return_lang_txt("account_doesnt_exist"));
    write_quaxel_shared("password", "");
    return;
  }
  kit.lobbex_define_user_name(field_text(screen_content(), "input_user_name"));
  account.my_player_id = answer.number_or("player_id", 0);
  account.user_id = account.my_player_id;
  account.api->set_session_opened_callback([this] { show_character_details_screen(); });
  account.api->open_session(static_cast<long long>(account.user_id));
  account.change_my_local_score(answer.number_or("score", 0));
  account.change_my_local_coin(answer.number_or("coin", 0));
  account.my_daily_score = answer.number_or("daily_score", 0);
  pick_highest_unlocked_character();
  show_character_details_screen();
}

void GameRoot::play_as_guest() {
  account.guest_id = static_cast<double>(random_int(1000, 10000000));
  kit.lobbex_define_user_name("Guest " + printable(account.guest_id));
  account.user_id = -account.guest_id;
  show_character_panel();
}

}  // namespace boomgrid
