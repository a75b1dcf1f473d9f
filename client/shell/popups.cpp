// The two popups: the error popup, of which at most one is open and which
// stays across screen changes until dismissed, and the fatal panel, which is
// part of the lobby's screens and stops the game.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::pop_error(std::string_view text) {
  if (DisplayPtr open = run.errorpopup.lock()) {
    open->remove_from_parent();
  } else {
    trace("Couldn't remove any errorpopup (there just wasn't any)");
  }
  run.errorpopup.reset();
  DisplayPtr popup = create_symbol("errorpopup_lib", "errorpopup");
  if (!popup) return;
  if (auto* message = dynamic_cast<TextField*>(popup->find("errortext"))) message->set_text(std::string(text));
  if (auto* label = dynamic_cast<TextField*>(popup->find("txt_done"))) {
    languages.fetch_lang_txt("done", *label);
    label->touch_enabled = false;
  }
  const DisplayHandle handle = popup->handle();
  if (DisplayObject* ok = popup->find("okbutton")) {
    ok->on_release = [handle](TouchEvent&) {
      if (DisplayPtr self = handle.lock()) self->remove_from_parent();
    };
  }
  run.errorpopup = handle;
  popup_layer_->add_child(std::move(popup));
}

void GameRoot::pop_ether(std::string_view text, std::string_view /*short_text: not shown*/) {
  DisplayObject* panel = find_on_screen("ether_lord_pop");
  if (panel == nullptr) {
    trace("pop_ether: no ether_lord_pop on this screen: " + std::string(text));
    return;
  }
  panel->visible = true;
  if (auto* message = dynamic_cast<TextField*>(panel->find("ether_text"))) message->set_text(std::string(text));
  room.game_active = false;
  kit.lobbex_close_socket();
}

}  // namespace boomgrid
