// The lobby's high-score panel: today's and the all-time best, fetched anew
// on every opening, shown in place of the room list box.
#include "client/meta/highscore_text.h"
#include "client/meta/meta.h"
#include "client/meta/text_labels.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
// Once per lobby visit: the button and the hidden panel in the lobby panel,
// their texts and handlers.
void Meta::lobby_setup_highscores(DisplayObject& lobby_panel) {
  DisplayPtr button = highscores.button_holder.lock();
  if (button == nullptr || button->parent() != &lobby_panel) {
    button = host_.meta_create_symbol("highscore_list_button_lib", "highscore_list_button_holder");
    if (button == nullptr) return;
    button->x = 245;
    button->y = 396;
    lobby_panel.add_child(button);
    highscores.button_holder = button;
  }
  DisplayPtr shown = highscores.gui_highscore.lock();
  if (shown == nullptr || shown->parent() != &lobby_panel) {
    shown = host_.meta_create_symbol("gui_highscore_lib", "gui_highscore");
    if (shown == nullptr) return;
    shown->x = 10;
    shown->y = 62;
    lobby_panel.add_child(shown);
    highscores.gui_highscore = shown;
  }
  set_label(*button, "txt_highscore_list", host_.return_lang_txt("highscore_list"));
  set_label(*shown, "txt_highscore_title", host_.return_lang_txt("highscore_list"));
  set_label(*shown, "txt_highscore_title_shadow", host_.return_lang_txt("highscore_list"));
  set_label(*shown, "txt_today", host_.return_lang_txt("today"));
  set_label(*shown, "txt_all_time", host_.return_lang_txt("all_time"));
  shown->visible = false;
  if (DisplayObject* press = button->find("highscore_list_button"))
    press->on_release = guarded_callback([this](TouchEvent&) { highscore_list_button_pressed(); });
  if (DisplayObject* close = shown->find("button_close"))
    close->on_release = guarded_callback([this](TouchEvent&) { gui_highscore_button_close_pressed(); });
}

void Meta::highscore_list_button_pressed() { open_gui_highscore(); }

void Meta::gui_highscore_button_close_pressed() { close_gui_highscore(); }

void Meta::open_gui_highscore() {
  get_alltime_high_score();
  get_daily_high_score();
  if (DisplayPtr shown = highscores.gui_highscore.lock()) {
    shown->visible = true;
    raise_over_lobby_controls(*shown);
  }
  if (DisplayObject* box = host_.meta_room_list_box()) box->visible = false;
}

// Over the lobby's buttons (more games, among them, lies where the lists
// are), but under the game menu, which the settings button still opens.
void Meta::raise_over_lobby_controls(DisplayObject& shown) {
  DisplayObject* parent = shown.parent();
  if (parent == nullptr) return;
  const DisplayPtr menu = menus.gui_main_menu.lock();
  const int below = menu != nullptr ? parent->child_index(*menu) : -1;
  const int own = parent->child_index(shown);
  if (below < 0) {
    parent->set_child_index(shown, parent->num_children() - 1);
  } else if (own < below) {
    parent->set_child_index(shown, static_cast<size_t>(below - 1));
  }
}

void Meta::close_gui_highscore() {
  close_gui_highscore_for_room();
  if (DisplayObject* box = host_.meta_room_list_box()) box->visible = true;
}

// Only the panel: the room list box stays hidden as the room's entry left
// it, under the room wait screen.
void Meta::close_gui_highscore_for_room() {
  if (DisplayPtr shown = highscores.gui_highscore.lock()) shown->visible = false;
}

void Meta::get_alltime_high_score() {
  host_.meta_web_call("get_alltime_highscores", {},
                      guarded_callback([this](const FormFields& answer) { alltime_highscore_received(answer); }));
}

void Meta::get_daily_high_score() {
  host_.meta_web_call("get_daily_highscores", {},
                      guarded_callback([this](const FormFields& answer) { daily_highscore_received(answer); }));
}

void Meta::alltime_highscore_received(const FormFields& answer) { show_highscore_list("show_all_time", answer); }

void Meta::daily_highscore_received(const FormFields& answer) { show_highscore_list("show_daily", answer); }

void Meta::show_highscore_list(std::string_view list_name, const FormFields& answer) {
  DisplayPtr shown = highscores.gui_highscore.lock();
  if (shown == nullptr) return;
  auto* list = shown->find_as<TextField>(list_name);
  if (list == nullptr) return;
  list->set_text(highscore_list_text(answer));
  // The pane drags over the lines it holds, back at the top for a new list.
  if (auto* pane = dynamic_cast<ScrollPane*>(shown->find(std::string(list_name) + "_pane"))) pane->set_scroll_y(0);
}

}  // namespace boomgrid
