// The language dialog and the indicator on the start screen. Choosing a
// language stores it and passes through setup again, so every screen shows
// the new language from then on.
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
