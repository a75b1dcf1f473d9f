// The registration form: a new account from a user name of at least three
// letters or digits, a password and an e-mail address. The name and password
// are kept, so the log-in form holds them when it is shown next.
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

TextField* text_field(DisplayObject* content, std::string_view name) {
  return content != nullptr ? dynamic_cast<TextField*>(content->find(name)) : nullptr;
}

constexpr size_t shortest_user_name = 3;

}  // namespace

void GameRoot::show_registration_panel() {
  show_login_panel(2);
  DisplayObject* content = screen_content();
  for (const char* name : {"register_user_name", "register_password"})
    if (TextField* field = text_field(content, name)) field->restrict = "A-Za-z0-9";
  if (TextField* field = text_field(content, "register_e_mail")) field->restrict = "A-Za-z0-9.@_";
}

void GameRoot::register_new_account() {
  DisplayObject* content = screen_content();
  const TextField* user_name = text_field(content, "register_user_name");
  const TextField* password = text_field(content, "register_password");
  const TextField* e_mail = text_field(content, "register_e_mail");
  // The field takes only letters and digits, so bytes are characters here.
  if (user_name == nullptr || user_name->text().size() < shortest_user_name) {
    pop_error(return_lang_txt("user_name_length_error"));
    return;
  }
  const std::string password_text = password != nullptr ? password->text() : std::string();
  FormFields fields;
  fields.set("username", user_name->text());
  fields.set("password", password_text);
  fields.set("email", e_mail != nullptr ? e_mail->text() : std::string());
  const ApiCallResult sent = account.api->call("register", std::move(fields),
                                               [this](const FormFields& answer) { player_register_complete(answer); });
  if (sent.failed()) {
    trace("register not sent: " + sent.error);
    return;
  }
  account.register_user_name_backup = user_name->text();
  account.register_password_backup = password_text;
  show_login_loading(true);
}

void GameRoot::player_register_complete(const FormFields& answer) {
  show_login_loading(false);
  if (answer.number_or("ok", 0) != 1) {
    pop_error(return_lang_txt("name_taken"));
    return;
  }
  pop_error(return_lang_txt("account_is_created"));
  open_login_screen();
}

}  // namespace boomgrid
