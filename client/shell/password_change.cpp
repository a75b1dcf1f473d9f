// Panel 4 of the login menu: a new password for the logged-in player, sent
// with the old one for the web service to check.
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

std::string field_text(DisplayObject* content, std::string_view name) {
  auto* field = content != nullptr ? dynamic_cast<TextField*>(content->find(name)) : nullptr;
  return field != nullptr ? field->text() : std::string();
}

// Both checks count characters; the new password holds only letters and
// digits, the old one may hold anything.
size_t characters(const std::string& utf8) {
  size_t count = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

void GameRoot::show_password_change_panel() {
  show_login_panel(4);
  DisplayObject* content = screen_content();
  if (auto* field = content != nullptr ? dynamic_cast<TextField*>(content->find("input_newpass")) : nullptr)
    field->restrict = "A-Za-z0-9";
}

void GameRoot::change_password() {
  DisplayObject* content = screen_content();
  const std::string old_pass = field_text(content, "input_oldpass");
  const std::string new_pass = field_text(content, "input_newpass");
  const std::string again = field_text(content, "input_newpassagain");
  if (new_pass != again || characters(old_pass) <= 1) {
    pop_error(return_lang_txt("password_match_error"));
    return;
  }
  if (characters(new_pass) <= 1) {
    pop_error(return_lang_txt("short_password_error"));
    return;
  }
  FormFields fields;
  fields.set("user_id", static_cast<long long>(account.user_id));
  fields.set("old_pass", old_pass);
  fields.set("new_pass", new_pass);
  const ApiCallResult sent = account.api->call(
      "player_change_password", std::move(fields), [this](const FormFields& answer) { player_change_password_complete(answer); });
  if (sent.failed()) {
    // Without a session nothing is sent and the step ends here.
    trace("player_change_password not sent: " + sent.error);
    return;
  }
  show_login_loading(true);
}

void GameRoot::player_change_password_complete(const FormFields& answer) {
  show_login_loading(false);
  if (answer.number_or("ok", 0) != 1) {
    pop_error(answer.value_or("error"));
    return;
  }
  pop_error(return_lang_txt("password_changed"));
  show_character_details_screen();
}

}  // namespace boomgrid
