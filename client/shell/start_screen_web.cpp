// The start screen's two web requests: the client configuration, which
// tunes the match and may lock an outdated application, and the server
// status line. Both are sent on every start screen entry and are in flight
// together; each answer finds whatever screen is current when it arrives,
// so every display step looks its objects up and skips those not there.
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"
#include "client/web/server_status.h"

namespace boomgrid {
namespace {

void set_shown(DisplayObject* content, std::string_view path, bool shown) {
  if (content == nullptr) return;
  if (DisplayObject* object = content->find_path(path)) object->visible = shown;
}

}  // namespace

void GameRoot::get_client_config_variables() {
  register_web_fields();
  set_shown(screen_content(), "gui_client_config_loader", true);
  const ApiCallResult sent =
      account.api->call("get_client_config", {}, [this](const FormFields& answer) { client_config_received(answer); });
  if (sent.failed()) trace("get_client_config not sent: " + sent.error);
}

void GameRoot::client_config_received(const FormFields& answer) {
  auto again = [this] {
    if (find_on_screen("gui_client_config_loader") != nullptr) get_client_config_variables();
  };
  switch (run.client_config.client_config_received(answer, run.app_version)) {
    case ClientConfigOutcome::unreachable:
      // The popup once; then the request goes again until it is answered,
      // for as long as the start screen waits for it.
      if (run.startup_failures == 0) pop_error(kClientConfigUnreachableText);
      retry_startup_request("get_client_config", again);
      return;
    case ClientConfigOutcome::bad_drop_table:
      // Without a drop table no match could place its bonus packs; the
      // overlay stays up as it does when nothing arrived at all.
      trace("client_bonus_pack_drop_array is missing or not valid");
      retry_startup_request("get_client_config", again);
      return;
    case ClientConfigOutcome::locked:
      show_old_version_lock();
      break;
    case ClientConfigOutcome::ready:
      break;
  }
  startup_request_answered();
  set_shown(screen_content(), "gui_client_config_loader", false);
}

// The lock's Android state: its title, its explanation and the store button.
void GameRoot::show_old_version_lock() {
  DisplayObject* lock = find_on_screen("gui_old_version_lock");
  if (lock == nullptr) {
    trace("show_old_version_lock: no gui_old_version_lock on this screen");
    return;
  }
  constexpr int android_state = 2;
  lock->goto_and_stop(android_state);
  lock->visible = true;
  fill_shadowed_label(*lock, "text_gui_yay", "yay_new_update");
  languages.fetch_lang_txt_into(*lock, "text_gui_update_content", "update_explanation_android");
  if (DisplayObject* store = lock->find("gui_update_app_button_android")) {
    store->on_release = guarded_callback([this](TouchEvent&) {
      if (!platform_.links.open(run.url_android_play_market)) trace("The store page could not be opened");
    });
  }
}

void GameRoot::execute_get_server_status() {
  const ApiCallResult sent =
      account.api->call("get_server_status", {}, [this](const FormFields& answer) { server_status_received(answer); });
  if (sent.failed()) trace("get_server_status not sent: " + sent.error);
}

void GameRoot::server_status_received(const FormFields& answer) {
  const auto line = server_status_line(answer, [this](std::string_view key) { return return_lang_txt(key); });
  if (!line) return;
  DisplayObject* content = screen_content();
  auto* field = content != nullptr ? dynamic_cast<TextField*>(content->find("text_server_status")) : nullptr;
  if (field == nullptr) return;
  field->set_text(*line);
  field->touch_enabled = false;
}

}  // namespace boomgrid
