// The language dialog and the indicator on the start screen. Choosing a
// language stores it and passes through setup again, so every screen shows
// the new language from then on.
#include <algorithm>
#include <array>

#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

struct LanguageButton {
  std::string_view button;
  std::string_view language;
};

// In the indicator's look order.
constexpr std::array<LanguageButton, 3> kLanguages{{
    {"button_lan_english", "English"},
    {"button_lan_german", "German"},
    {"button_lan_turkish", "Turkish"},
}};

// The dialog's language buttons in look order; null where the layout has none.
std::array<DisplayObject*, kLanguages.size()> language_buttons(const DisplayObject& dialog) {
  std::array<DisplayObject*, kLanguages.size()> buttons{};
  for (size_t i = 0; i < kLanguages.size(); ++i) buttons[i] = dialog.find(kLanguages[i].button);
  return buttons;
}

// The arrow keys walk the keyboard focus over the language buttons (Enter
// then chooses, as for every focused button).
void step_language_focus(Stage& stage, const DisplayObject& dialog, const KeyEvent& key) {
  const bool back = key.code == keycode::up || key.code == keycode::left;
  const bool on = key.code == keycode::down || key.code == keycode::right;
  if ((!back && !on) || !dialog.shown()) return;
  const auto buttons = language_buttons(dialog);
  const auto at = std::find(buttons.begin(), buttons.end(), stage.key_focus());
  const int count = static_cast<int>(buttons.size());
  int index = at == buttons.end() ? (back ? count - 1 : 0)
                                  : (static_cast<int>(at - buttons.begin()) + (back ? count - 1 : 1)) % count;
  for (int tries = 0; tries < count && buttons[static_cast<size_t>(index)] == nullptr; ++tries)
    index = (index + (back ? count - 1 : 1)) % count;
  if (DisplayObject* button = buttons[static_cast<size_t>(index)]) stage.set_key_focus(button);
}

}  // namespace

void GameRoot::check_for_first_language_selection() {
  if (languages.selected_language.empty()) open_language_selection();
}

void GameRoot::open_language_selection() {
  DisplayObject* dialog = find_on_screen("gui_lan_selection");
  if (dialog == nullptr) {
    trace("No language dialog on this screen");
    return;
  }
  dialog->visible = true;
  languages.fetch_lang_txt_into(*dialog, "txt_language", "language");
  dialog->on_release = guarded_callback([this](TouchEvent& event) {
    if (event.target != nullptr) gui_lan_selection_global_click(*event.target);
  });
  // From the keyboard: the chosen language (or the first) has the focus.
  const auto buttons = language_buttons(*dialog);
  size_t chosen = 0;
  for (size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].language == languages.selected_language && buttons[i] != nullptr) chosen = i;
  if (buttons[chosen] != nullptr) stage().set_key_focus(buttons[chosen]);
  add_screen_key_listener(guarded_callback([this](const KeyEvent& key) {
    if (DisplayObject* shown = find_on_screen("gui_lan_selection")) step_language_focus(stage(), *shown, key);
  }));
}

// The released control may be a button or a part of one; the nearest
// ancestor that is a language button decides.
void GameRoot::gui_lan_selection_global_click(const DisplayObject& released) {
  for (const DisplayObject* object = &released; object != nullptr; object = object->parent()) {
    for (const auto& [button, language] : kLanguages) {
      if (object->name == button) {
        apply_new_language_selection(language);
        return;
      }
    }
  }
}

void GameRoot::apply_new_language_selection(std::string_view language) {
  languages.selected_language = std::string(language);
  write_quaxel_shared("selected_language", language);
  hide_on_screen("gui_lan_selection");
  return_to_start_screen();
}

void GameRoot::gui_lan_selection_indicator_click() { open_language_selection(); }

void GameRoot::update_lan_selection_indicator() {
  DisplayObject* indicator = find_on_screen("gui_lan_selection_indicator");
  if (indicator == nullptr) return;
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    if (kLanguages[i].language == languages.selected_language) indicator->goto_and_stop(static_cast<int>(i) + 1);
  }
}

}  // namespace boomgrid
