// The lobby's game menu with its options view (anti-aliasing, sound, music,
// stored when the view closes), the more-games button, and the controls help
// panel that players of the first levels see on their first match screen.
#include "client/meta/meta.h"
#include "client/meta/text_labels.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

// The level up to which the help panel shows by itself.
constexpr int kHelpLevelLimit = 2;

}  // namespace

// Null while the menu is gone or off the stage.
DisplayObject* Meta::game_menu() const { return lobby_control(menus.gui_main_menu); }

// Gives null both when the object is gone and when it is alive but off the stage, so callers need
// one check. The raw pointer holds only while something else, such as the display tree, still owns
// the object, so use it at once and do not store it.
DisplayObject* Meta::lobby_control(const DisplayHandle& handle) const {
  DisplayPtr shown = handle.lock();
  return shown != nullptr && shown->stage() != nullptr ? shown.get() : nullptr;
}

// Places one symbol of the meta layouts in the lobby panel, once per panel.
DisplayObject* Meta::place_in_lobby(DisplayObject& lobby_panel, DisplayHandle& handle, std::string_view symbol,
                                    std::string instance, float x, float y) {
  DisplayPtr made = handle.lock();
  // Only an object already in this very panel is reused. One left over from an earlier panel is
  // replaced, and the handle then points at the new one.
  if (made != nullptr && made->parent() == &lobby_panel) return made.get();
  made = host_.meta_create_symbol(symbol, std::move(instance));
  if (made == nullptr) return nullptr;
  made->x = x;
  made->y = y;
  lobby_panel.add_child(made);
  handle = made;
  return made.get();
}

// May run again for the same panel: the placed objects are reused, while labels, handlers and the
// help panel's frame are set afresh. A symbol that cannot be made is skipped and the others are
// still set up.
void Meta::lobby_setup_menus(DisplayObject& lobby_panel) {
  if (DisplayObject* more = place_in_lobby(lobby_panel, menus.more_games_button, "gui_more_games_button_lib",
                                           "gui_more_games_button_holder", 440, 396)) {
    set_label(*more, "txt_more_games", host_.return_lang_txt("more_games"));
    if (DisplayObject* button = more->find("gui_more_games_button_room_selection"))
      button->on_release = guarded_callback([this](TouchEvent&) { button_more_games_clicked(); });
  }
  if (DisplayObject* settings = place_in_lobby(lobby_panel, menus.settings_button, "gui_settings_button_lib",
                                               "gui_settings_button_holder", 580, 10)) {
    if (DisplayObject* button = settings->find("gui_settings_button"))
      button->on_release = guarded_callback([this](TouchEvent&) { open_gui_main_menu(); });
  }
  if (DisplayObject* help = place_in_lobby(lobby_panel, menus.help_controls, "help_controls_lib", "help_controls", 0, 0)) {
    help->visible = false;
    // Frame 2 needs both a device and the touch setting; a device with touch switched off gets
    // frame 1.
    help->goto_and_stop(platform_.is_device && settings_.touch_screen ? 2 : 1);
    for (const auto& [name, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"txt_instructions", "instructions"}, {"txt_instructions_content", "instructions_content"},
             {"txt_movement", "movement"}, {"txt_drop_bomb", "drop_bomb"}, {"txt_chat", "chat"}, {"txt_done", "done"}})
      set_label(*help, name, host_.return_lang_txt(key));
    if (DisplayObject* done = help->find("donebutton"))
      done->on_release = guarded_callback([this](TouchEvent&) { help_controls_donebutton_pressed(); });
  }
  if (DisplayObject* menu = place_in_lobby(lobby_panel, menus.gui_main_menu, "gui_main_menu_lib", "gui_main_menu", 0, 0)) {
    // One handler serves the buttons of both menu views, told apart by the name of the object the
    // release landed on.
    menu->on_release = guarded_callback([this](TouchEvent& event) {
      if (event.target != nullptr) gui_main_menu_global_click(*event.target);
    });
  }
  // Hides the menu just placed. The panel has to be on the stage by now, because game_menu() gives
  // null for a menu off it and nothing would be hidden.
  close_gui_main_menu();
}

void Meta::open_gui_main_menu() {
  DisplayObject* menu = game_menu();
  if (menu == nullptr) return;
  host_.meta_play_sound("sfx_klik");
  menu->visible = true;
  // The options view leaves the menu on frame 2, so each opening goes back to frame 1.
  menu->goto_and_stop(1);
  for (const auto& [name, key] : std::initializer_list<std::pair<const char*, const char*>>{
           {"txt_menu", "menu"}, {"txt_return_to_game", "return_to_game"}, {"txt_options", "options"},
           {"txt_exit_room", "exit_room"}})
    set_label(*menu, name, host_.return_lang_txt(key));
  if (ads.ads_visible) admob_hide_ad();
}

void Meta::close_gui_main_menu() {
  if (DisplayObject* menu = game_menu()) menu->visible = false;
  if (ads.ads_visible) admob_unhide_ad();
}

void Meta::gui_main_menu_global_click(const DisplayObject& released) {
  const std::string& name = released.name;
  const bool known = name == "gui_button_return_to_game" || name == "gui_button_options" ||
                     name == "gui_button_exit_room" || name == "gui_button_options_done";
  // A release elsewhere in the menu ends here, before the click sound.
  if (!known) return;
  host_.meta_play_sound("sfx_klik");
  if (name == "gui_button_return_to_game") {
    close_gui_main_menu();
  } else if (name == "gui_button_options") {
    open_options_menu();
  } else if (name == "gui_button_exit_room") {
    host_.return_to_room_setup();
  } else {
    // Done closes the whole menu instead of going back to its first view.
    close_options_menu();
  }
}

void Meta::open_options_menu() {
  DisplayObject* menu = game_menu();
  if (menu == nullptr) return;
  menu->visible = true;
  menu->goto_and_stop(2);
  for (const auto& [name, key] : std::initializer_list<std::pair<const char*, const char*>>{
           {"txt_options", "options"}, {"txt_done", "done"}, {"txt_anti_aliasing", "anti_aliasing"},
           {"txt_sound", "sound"}, {"txt_music", "music"}})
    set_label(*menu, name, host_.return_lang_txt(key));
  // Any quality but LOW counts as on, so HIGH preselects on just as MEDIUM does.
  const std::string quality = host_.stage().quality();
  const struct {
    const char* name;
    int preselect;  // 0: on, 1: off
    void (Meta::*listener)();
  } combos[] = {
      {"anti_aliasing_combo", quality == "LOW" ? 1 : 0, &Meta::anti_aliasing_combo_listener},
      {"sound_combo", host_.meta_sound_enabled() ? 0 : 1, &Meta::sound_combo_listener},
      {"music_combo", host_.meta_music_enabled() ? 0 : 1, &Meta::music_combo_listener},
  };
  for (const auto& combo : combos) {
    auto* box = menu->find_as<ComboBox>(combo.name);
    if (box == nullptr) continue;
    // The box outlives one opening; without this, a second opening would list four entries instead
    // of two.
    box->remove_all();
    box->add_item(host_.return_lang_txt("on"), "1");
    box->add_item(host_.return_lang_txt("off"), "0");
    box->format = comboTextFormat();
    box->row_height = 35;
    box->select(combo.preselect);
    // Attached after the selection, so that preselecting cannot call the handler set here. The
    // member pointer is copied into the callback because the combos array is gone by the time it
    // runs.
    box->on_change = guarded_callback([this, listener = combo.listener] { (this->*listener)(); });
  }
}

TextFormat Meta::comboTextFormat() {
  TextFormat format;
  format.font = "Arial";
  format.size = 15;
  format.bold = true;
  return format;
}

namespace {
// Reads the entry's value, not its translated label. A missing menu, box or selection counts as
// off.
bool combo_on(DisplayObject* menu, std::string_view name) {
  auto* box = menu != nullptr ? menu->find_as<ComboBox>(name) : nullptr;
  return box != nullptr && box->selected() != nullptr && box->selected()->value == "1";
}
}  // namespace

void Meta::anti_aliasing_combo_listener() {
  host_.stage().set_quality(combo_on(game_menu(), "anti_aliasing_combo") ? "MEDIUM" : "LOW");
}

void Meta::sound_combo_listener() { host_.meta_set_sound_enabled(combo_on(game_menu(), "sound_combo")); }

void Meta::music_combo_listener() {
  if (combo_on(game_menu(), "music_combo")) {
    host_.meta_set_music_enabled(true);
    host_.meta_stop_music();
    host_.meta_start_last_music();
  } else {
    host_.meta_set_music_enabled(false);
    host_.meta_stop_music();
  }
}

void Meta::close_options_menu() {
  DisplayObject* menu = game_menu();
  if (menu != nullptr) menu->visible = false;
  // Stores the state the host and stage hold now, not the boxes, so the settings are written even
  // when the menu is gone.
  host_.write_quaxel_shared("sound_enabled", host_.meta_sound_enabled() ? "true" : "false");
  host_.write_quaxel_shared("music_enabled", host_.meta_music_enabled() ? "true" : "false");
  host_.write_quaxel_shared("stage_quality", host_.stage().quality());
  // Drops the handlers so that refilling the boxes at the next opening cannot run the old ones.
  if (menu != nullptr)
    for (const char* name : {"anti_aliasing_combo", "sound_combo", "music_combo"})
      if (auto* box = menu->find_as<ComboBox>(name)) box->on_change = nullptr;
  if (ads.ads_visible) admob_unhide_ad();
}

// --- Help panel ---------------------------------------------------------------------

void Meta::help_controls_donebutton_pressed() {
  if (DisplayObject* help = lobby_control(menus.help_controls)) help->visible = false;
}

// Level 2 still sees the panel, level 3 does not. It is only made visible here; its frame, texts
// and done button come from lobby_setup_menus, which must have run before.
void Meta::show_help_for_level(int level) {
  if (level > kHelpLevelLimit) return;
  if (DisplayObject* help = lobby_control(menus.help_controls)) help->visible = true;
}

}  // namespace boomgrid
