// Panel 3 of the login menu: the character preview with its lock and bonus
// slots, the player's level, score and coins, the ways on to badges, power-ups
// and the password change, and the game type choice that leads to the lobby.
#include <algorithm>

#include "client/platform/display/controls.h"
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"
#include "client/web/character_table.h"

namespace boomgrid {
namespace {

// Accepts null, so callers can pass screen_content() straight in and make a single check on the
// result.
DisplayObject* login_menu(DisplayObject* content) {
  return content != nullptr ? content->find("gui_login_menu") : nullptr;
}

// A name that is missing or isn't a text field is skipped silently, so a layout may leave out a
// label. Filling a field also turns off touch on it.
void set_text(DisplayObject& scope, std::string_view name, std::string text) {
  if (auto* field = dynamic_cast<TextField*>(scope.find(name))) {
    field->set_text(std::move(text));
    field->touch_enabled = false;
  }
}

// The layout's holders are numbered from 1 up to this count.
constexpr int bonus_slots = 3;

}  // namespace

void GameRoot::show_character_details_screen() {
  if (current_screen() != Screen::login_screen) {
    trace("show_character_details_screen: not on the login screen");
    return;
  }
  // The panel goes up before the session check and the badge request, so it appears even when no
  // badges can be asked for.
  show_character_panel();
  if (!account.api->session_is_open()) return;
  FormFields fields;
  fields.set("user_id", static_cast<long long>(account.user_id));
  const ApiCallResult sent = account.api->call("player_get_badges", std::move(fields),
                                               [this](const FormFields& answer) { player_get_badges_complete(answer); });
  if (sent.failed()) {
    trace("player_get_badges not sent: " + sent.error);
    return;
  }
  // Reached only when the call went out; a failed send returns earlier and leaves no loading
  // display waiting for an answer that won't come.
  show_login_loading(true);
}

// Rebuilds the panel's starting state each time: the game type choice, badges and power-ups are
// hidden and the preview returns to the player's own character, whatever was being browsed before.
void GameRoot::show_character_panel() {
  show_login_panel(3);
  DisplayObject* menu = login_menu(screen_content());
  if (menu == nullptr) return;
  if (DisplayObject* choice = menu->find("gui_select_game_selection_type")) {
    // Stays hidden until choose_shown_character has accepted an unlocked character.
    choice->visible = false;
    // The two buttons are handled here and go no further up.
    const auto wire = [this](DisplayObject* button, bool quick_join) {
      if (button == nullptr) return;
      button->on_release = guarded_callback([this, quick_join](TouchEvent& event) {
        event.stopped = true;
        choose_game_type(quick_join);
      });
    };
    wire(choice->find("button_quick_game"), true);
    wire(choice->find("button_join_create_game"), false);
  }
  hide_in_login_menu("gui_my_badges");
  hide_in_login_menu("gui_my_powerups");
  generate_txt_user_details_info();
  show_character(account.my_kind);
  // The password change control and its label go together: the label sits in the button.
  if (DisplayObject* change = menu->find("gui_button_change_pass"))
    change->visible = !account.is_this_player_a_guest(account.user_id);
}

// Does nothing without a login menu. The two level labels are the ends of the progress bar: at
// level 7 they carry 7 and 8.
void GameRoot::generate_txt_user_details_info() {
  DisplayObject* menu = login_menu(screen_content());
  if (menu == nullptr) return;
  const Progression& p = account.progression;
  const auto lookup = [this](std::string_view key) { return return_lang_txt(key); };
  set_text(*menu, "txt_user_details_info", user_details_line(account.my_user_name, p.my_level, p.my_score, lookup));
  set_text(*menu, "gui_my_coin_text", printable(p.my_coin));
  set_text(*menu, "text_levelup_bar_level1", return_lang_txt("level") + " " + printable(p.my_level));
  set_text(*menu, "text_levelup_bar_level2", return_lang_txt("level") + " " + printable(p.my_level + 1));
  // The progress is used directly as the horizontal scale, so 0.5 draws the bar at half its width.
  if (DisplayObject* bar = menu->find("gui_levelup_bar")) bar->scale_x = static_cast<float>(p.levelup_progress());
}

// Browsing only: this records which character is on view and leaves my_kind alone until the player
// confirms. An unknown kind, or no menu, changes neither the preview nor the record.
void GameRoot::show_character(int kind) {
  const KindDetail* row = kind_row(run.kind_detail_array, kind);
  DisplayObject* menu = login_menu(screen_content());
  if (row == nullptr || menu == nullptr) return;
  account.login_shown_kind = kind;
  if (DisplayObject* preview = menu->find("choose_character")) {
    // The kind number is itself the frame number, so the preview's frames must follow the
    // numbering of the kind table. The inner view is looked up after the move, so that it is the
    // one on the new frame.
    preview->goto_and_stop(kind);
    // Each view has four facing variants; the preview shows the first.
    if (DisplayObject* view = preview->find("character_view")) view->goto_and_stop(1);
  }
  const auto lookup = [this](std::string_view key) { return return_lang_txt(key); };
  if (DisplayObject* locked = menu->find("locked_message")) {
    // No message means nothing to warn about, and the whole lock display is hidden.
    const auto message = locked_message_text(*row, account.progression.my_level, lookup);
    locked->visible = message.has_value();
    if (message) set_text(*locked, "show_locked_message", *message);
  }
  const std::vector<std::string> lines = kind_bonus_lines(*row, lookup);
  for (int slot = 1; slot <= bonus_slots; ++slot) {
    DisplayObject* holder = menu->find("choose_character_bonus_" + std::to_string(slot));
    if (holder == nullptr) continue;
    const size_t line = static_cast<size_t>(slot) - 1;
    holder->visible = line < lines.size();
    if (holder->visible) set_text(*holder, "bonus_text", lines[line]);
  }
}

void GameRoot::pick_highest_unlocked_character() {
  // If no kind is unlocked, the current choice stays as it is.
  if (auto kind = highest_unlocked_kind(run.kind_detail_array, account.progression.my_level)) set_my_kind(*kind);
}

// The kind and its three buffs are replaced together from one table row, so they can't describe
// different characters. An unknown kind leaves all four as they were.
void GameRoot::set_my_kind(int kind) {
  const KindDetail* row = kind_row(run.kind_detail_array, kind);
  if (row == nullptr) return;
  account.my_kind = kind;
  account.my_kind_speed_buff = row->buff_speed;
  account.my_kind_prize_buff = row->buff_prize;
  account.my_kind_range_buff = row->buff_range;
}

void GameRoot::choose_shown_character() {
  const int kind = account.login_shown_kind;
  // Locked characters can be previewed, so the level is checked here, before the choice takes
  // effect.
  if (!kind_unlocked(run.kind_detail_array, kind, account.progression.my_level)) {
    pop_error(return_lang_txt("locked_character_error"));
    return;
  }
  play_sound("sfx_klik");
  set_my_kind(kind);
  DisplayObject* menu = login_menu(screen_content());
  // The character is already set by now; without a menu just the game type choice is left out.
  if (DisplayObject* choice = menu != nullptr ? menu->find("gui_select_game_selection_type") : nullptr)
    choice->visible = true;
  account.login_key_down_enabled = false;
}

void GameRoot::choose_game_type(bool quick_join) {
  // Set before the screen change, so the lobby setup already finds the chosen way of joining.
  kit.lobbex_set_quick_room_join(quick_join);
  go_to(Screen::lobby_setup, true);
}


void GameRoot::hide_in_login_menu(std::string_view path) {
  DisplayObject* menu = login_menu(screen_content());
  if (DisplayObject* object = menu != nullptr ? menu->find_path(path) : nullptr) object->visible = false;
}

}  // namespace boomgrid
