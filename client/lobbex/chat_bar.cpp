// The match's chat bar (`chat_holder`): look 1 closed, the opening animation
// up to look 6 (open), from look 7 the closing animation back to look 1. On
// look 5 the text field takes the keyboard focus with its text selected and
// Enter starts to count; on look 7 the focus returns to the stage.
#include "client/lobbex/kit.h"
#include "client/lobbex/kit_text.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

constexpr int bar_closed_frame = 1;
constexpr int bar_focus_frame = 5;
constexpr int bar_open_frame = 6;
constexpr int bar_closing_frame = 7;
constexpr int enter_key = 13;

}  // namespace

void Kit::lx_wire_chat_bar() {
  DisplayObject* bar = host_.find_on_screen("chat_holder");
  if (bar == nullptr) return;
  const DisplayHandle handle = bar->handle();
  bar->set_frame_script(bar_closed_frame, [handle] {
    if (DisplayPtr self = handle.lock()) self->stop();
  });
  bar->set_frame_script(bar_open_frame, [handle] {
    if (DisplayPtr self = handle.lock()) self->stop();
  });
  bar->set_frame_script(bar_focus_frame, guarded_callback([this, handle] {
    DisplayPtr self = handle.lock();
    auto* field = self ? dynamic_cast<TextField*>(self->find("chat_text")) : nullptr;
    if (field != nullptr) {
      field->selectable = true;
      host_.stage().set_focus(field);
      field->select_all();
    }
    lx_chat_enter_listening = true;
  }));
  bar->set_frame_script(bar_closing_frame, guarded_callback([this] {
    host_.stage().set_focus(nullptr);
    lx_chat_enter_listening = false;
  }));
  if (DisplayObject* send = bar->find("chat_send_button"))
    send->on_release = guarded_callback([this](TouchEvent&) { chat_send_button_click(); });
  lx_chat_enter_listening = false;
  host_.add_screen_key_listener(guarded_callback([this](const KeyEvent& key) {
    if (key.code == enter_key && lx_chat_enter_listening) chat_enter_triggered = true;
  }));
}

void Kit::chat_write_bar() {
  if (host_.lobbex_chat_disabled()) return;
  DisplayObject* bar = host_.find_on_screen("chat_holder");
  if (chat_enter_triggered) {
    chat_enter_triggered = false;
    if (bar != nullptr && bar->current_frame() != bar_open_frame) {
      bar->goto_and_play(bar_closed_frame + 1);
      game_.lx_chat_bar_hide_banner();
    } else if (bar != nullptr) {
      send_chat_execute();
    }
  }
  if (bar != nullptr && bar->current_frame() == bar_open_frame) game_.clear_movement_keys();
}

void Kit::chat_send_button_click() { send_chat_execute(); }

void Kit::send_chat_execute() {
  DisplayObject* bar = host_.find_on_screen("chat_holder");
  auto* field = bar != nullptr ? dynamic_cast<TextField*>(bar->find("chat_text")) : nullptr;
  // A text that reads as the number 0 ("0", blanks only) is not sent.
  if (field != nullptr && kit_number(field->text()) != 0)
    lobbex_chat_send(host_.lobbex_user_name() + ": " + field->text(), 1, "");
  if (bar != nullptr) bar->play();
  game_.lx_chat_bar_show_banner();
}

}  // namespace boomgrid
