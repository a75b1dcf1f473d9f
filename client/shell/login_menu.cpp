// The login menu `gui_login_menu`: four panels, one look each (1 log-in
// form, 2 registration, 3 character details, 4 password change), one release
// handler for every control in it, the loading indicator over all of them
// and the Enter key. The requests behind the panels are in login_requests.cpp,
// registration.cpp, character_details.cpp and password_change.cpp.
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"
#include "client/web/character_table.h"
#include "client/web/login_labels.h"

namespace boomgrid {
namespace {

constexpr int remember_off = 1;
constexpr int remember_on = 2;

}  // namespace

// Shows panel 1..4 of the menu with its labels in the chosen language.
void GameRoot::show_login_panel(int panel) {
  DisplayObject* menu = find_on_screen("gui_login_menu");
  if (menu == nullptr || panel < 1 || panel > 4) {
    trace("show_login_panel: no gui_login_menu on this screen");
    return;
  }
  menu->goto_and_stop(panel);
  for (const LoginLabel& label : login_panel_labels(panel)) fill_shadowed_label(*menu, label.path, label.key);
}

// A label and, for titles, the shadow drawn beneath it.
void GameRoot::fill_shadowed_label(DisplayObject& scope, std::string_view path, std::string_view key) {
  languages.fetch_lang_txt_into(scope, path, key);
  if (auto* shadow = dynamic_cast<TextField*>(scope.find_path(std::string(path) + "_shadow")))
    languages.fetch_lang_txt(key, *shadow);
}

void GameRoot::show_login_loading(bool shown) {
  DisplayObject* loading = find_on_screen("gui_login_loading");
  if (loading == nullptr) return;
  loading->visible = shown;
  if (shown) fill_shadowed_label(*loading, "txt_loading", "loading");
}

void GameRoot::open_login_screen() {
  account.login_key_down_enabled = true;
  show_login_panel(1);
  DisplayObject* content = screen_content();
  if (content == nullptr) return;
  if (DisplayObject* remember = content->find("remember_button")) {
    // Its own handler makes the box a stop of the keyboard's Tab ring, so
    // Enter ticks it as a tap does; the menu's handler then need not see it.
    remember->on_release = guarded_callback([this](TouchEvent& event) {
      toggle_remember_button();
      event.stopped = true;
    });
    // An unreadable store reads as "" and shows the box ticked.
    const auto stored = read_quaxel_shared("remember_my_pass");
    remember->goto_and_stop(stored == "true" || stored == "" ? remember_on : remember_off);
  }
  auto* user_name = dynamic_cast<TextField*>(content->find("input_user_name"));
  auto* password = dynamic_cast<TextField*>(content->find("input_password"));
  if (auto stored = read_quaxel_shared("user_name"); stored && user_name) user_name->set_text(*stored);
  if (auto stored = read_quaxel_shared("password"); stored && password) password->set_text(*stored);
  // A registration just made puts its name and password into the form.
  if (!account.register_user_name_backup.empty()) {
    if (user_name != nullptr) user_name->set_text(account.register_user_name_backup);
    account.register_user_name_backup.clear();
  }
  if (!account.register_password_backup.empty()) {
    if (password != nullptr) password->set_text(account.register_password_backup);
    account.register_password_backup.clear();
  }
}

void GameRoot::toggle_remember_button() {
  DisplayObject* remember = find_on_screen("remember_button");
  const bool was_on = read_quaxel_shared("remember_my_pass") == "true";
  if (remember != nullptr) remember->goto_and_stop(was_on ? remember_off : remember_on);
  write_quaxel_shared("remember_my_pass", was_on ? "false" : "true");
}

void GameRoot::gui_login_menu_global_click(const DisplayObject& released) {
  const std::string& name = released.name;
  if (name == "button_login") {
    execute_login();
  } else if (name == "button_register") {
    show_registration_panel();
  } else if (name == "button_play_as_guest") {
    play_as_guest();
  } else if (name == "button_return_to_login") {
    open_login_screen();
  } else if (name == "button_create_account") {
    register_new_account();
  } else if (name == "char_select_prev" || name == "char_select_next") {
    play_sound("sfx_klik");
    const int kinds = static_cast<int>(run.kind_detail_array.size());
    show_character(name == "char_select_prev" ? previous_kind(account.login_shown_kind, kinds)
                                              : next_kind(account.login_shown_kind, kinds));
  } else if (name == "char_choose_button_done") {
    choose_shown_character();
  } else if (name == "button_return_to_login2") {
    return_to_start_screen();
  } else if (name == "gui_button_change_pass") {
    if (account.user_id >= 0) show_password_change_panel();
  } else if (name == "gui_my_badges_button") {
    show_my_badges();
  } else if (name == "gui_my_badges_exit_button") {
    hide_in_login_menu("gui_my_badges");
  } else if (name == "button_badgelist_up") {
    player_badges_prev_page();
  } else if (name == "button_badgelist_down") {
    player_badges_next_page();
  } else if (name == "gui_my_powerups_button") {
    open_my_powerups();
  } else if (name == "gui_my_powerups_exit_button" || name.starts_with("gui_powerup_store_")) {
    powerup_store_click(released);
  } else if (name == "gui_pass_change_done") {
    change_password();
  } else if (name == "gui_pass_change_cancel") {
    show_character_panel();
  }
}

// Enter closes the on-screen keyboard by taking the focus from the field;
// it submits nothing. It stops once a kind has been chosen.
void GameRoot::loginKeyDown(const KeyEvent& key) {
  if (!account.login_key_down_enabled || key.code != keycode::enter) return;
  if (stage().focus() != nullptr) stage().set_focus(nullptr);
}

}  // namespace boomgrid
