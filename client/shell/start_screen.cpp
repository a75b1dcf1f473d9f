// The start screen: the language dialog on the first run, the start music,
// its texts and controls. It is entered again after every pass through setup.
#include "client/platform/display/controls.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

// Wires a release handler on a named control of the screen, if it is there.
void on_release_of(DisplayObject& content, std::string_view path, std::function<void()> action) {
  DisplayObject* control = content.find_path(path);
  if (control == nullptr) return;
  // The touch event is dropped, so actions take no argument. The assignment replaces the handler
  // from an earlier entry, so wiring a control again does not run its action twice.
  control->on_release = [action = std::move(action)](TouchEvent&) { action(); };
}

void set_label(DisplayObject& content, std::string_view path, std::string text) {
  // A missing path and an object that is not a text field both end as null here and are skipped.
  if (auto* field = dynamic_cast<TextField*>(content.find_path(path))) {
    field->set_text(std::move(text));
    field->touch_enabled = false;
  }
}

}  // namespace

void GameRoot::start_screen_entry() {
  // Hidden before the request below goes out, since a locked outcome in its answer shows the lock
  // again.
  hide_on_screen("gui_old_version_lock");
  get_client_config_variables();
  hide_on_screen("gui_lan_selection");
  check_for_first_language_selection();
  update_lan_selection_indicator();
  if (DisplayObject* content = screen_content())
    on_release_of(*content, "gui_lan_selection_indicator",
                  guarded_callback([this] { gui_lan_selection_indicator_click(); }));
  // From here on setup_entry() goes straight back to this screen instead of downloading the
  // languages again.
  run.restart_flag = true;
  if (run.music_enabled) {
    // start_music() overwrites run.music_channel without stopping it, so without this call the old
    // channel would play on, out of reach of stop_music().
    stop_music();
    start_music("main_music", 0.7);
  }
  run.rate_notification_counter_limit = 7;
  fetch_start_screen_text();
  wire_start_screen_controls();
  execute_get_server_status();
  show_mute_button_state();
  playing_ = false;
  // Last, so that the texts, handlers and requests are in place before the move to the login
  // screen.
  if (account.return_to_char_details_flag) go_to(Screen::login_screen, false);
}

void GameRoot::fetch_start_screen_text() {
  DisplayObject* content = screen_content();
  if (content == nullptr) return;
  // Two lookups joined by a blank: with no language chosen both are empty and the label is a
  // single blank.
  set_label(*content, "button_start_game.txt_start_game",
            return_lang_txt("start_game_1") + " " + return_lang_txt("start_game_2"));
  set_label(*content, "button_exit_game.txt_exit", return_lang_txt("exit"));
  set_label(*content, "button_credits.txt_credits", return_lang_txt("credits"));
  set_label(*content, "button_more_games.txt_more_games", return_lang_txt("more_cool_games"));
  handle_rate_notification();
  if (DisplayObject* exit = content->find("button_exit_game")) exit->visible = true;
}

void GameRoot::wire_start_screen_controls() {
  DisplayObject* content = screen_content();
  if (content == nullptr) return;
  on_release_of(*content, "button_start_game", guarded_callback([this] { start_game_button_pressed(); }));
  on_release_of(*content, "button_more_games", guarded_callback([this] { button_more_games_clicked(); }));
  on_release_of(*content, "button_credits", guarded_callback([this] { credits_button_clicked(); }));
  on_release_of(*content, "button_exit_game", guarded_callback([this] { exit_button_clicked(); }));
  hide_on_screen("gui_credits");
}

// Look 1: sound on; look 2: muted.
void GameRoot::show_mute_button_state() {
  DisplayObject* mute = find_on_screen("gui_mute_button");
  if (mute == nullptr) return;
  // Only music_enabled decides the look; sound_enabled plays no part.
  mute->goto_and_stop(run.music_enabled ? 1 : 2);
  mute->on_release = guarded_callback([this](TouchEvent&) { gui_mute_button_pressed(); });
}

}  // namespace boomgrid
