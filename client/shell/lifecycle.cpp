// The device lifecycle: the back key, going to the background and coming
// back with the tap-to-resume overlay, and the end of the application. The
// hooks are installed by setup; before that (preload, intro) the platform's
// own behaviour applies, and its back key leaves the application.
#include <exception>

#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

constexpr int64_t deactivate_timer_ms = 30000;

}  // namespace

void GameRoot::key_down_handler(const KeyEvent& key) {
  if (run.application_ended) return;
  if (key.code == keycode::back) {
    if (!run.lifecycle_hooked) {
      trace("Back key before set-up: the application ends");
      execute_native_application_exit();
      return;
    }
    execute_back_button_callback();
    return;
  }
  // A copy: a listener may change the screen and with it the listeners.
  const auto listeners = screen_key_listeners_;
  for (const auto& listener : listeners) listener(key);
}

void GameRoot::key_up_handler(const KeyEvent& key) {
  if (run.application_ended) return;
  const auto listeners = screen_key_up_listeners_;
  for (const auto& listener : listeners) listener(key);
}

void GameRoot::define_back_button_callback(std::string name, std::function<void()> action) {
  run.back_button_callback = BackAction{std::move(name), std::move(action)};
}

void GameRoot::execute_back_button_callback() {
  if (run.tap_to_resume_open_flag) {
    remove_tap_to_resume_execute();
    return;
  }
  const BackAction current = run.back_button_callback;
  if (!current.action) return;
  try {
    current.action();
  } catch (const std::exception& error) {
    trace("ERROR CAUGHT: execute_back_button_callback() " + current.name + ": " + error.what());
  } catch (...) {
    trace("ERROR CAUGHT: execute_back_button_callback() " + current.name);
  }
}

void GameRoot::exit_app_on_back() { execute_native_application_exit(); }

void GameRoot::execute_native_application_exit() {
  if (run.application_ended) return;
  meta.end_analytics_session();
  trace("Application exit");
  run.application_ended = true;
  run.deactivate_timer.cancel();
  if (run.music_channel >= 0) platform_.audio.stop(run.music_channel);
  run.music_channel = -1;
  pending_navigation_.clear();
  if (exit_handler_) exit_handler_();
}

// Going to the background: the exit timer runs (a second deactivation keeps
// the first one's time), everything is silenced.
void GameRoot::application_deactivate_handler() {
  if (!run.lifecycle_hooked || run.application_ended) return;
  trace("Deactivated");
  if (!run.deactivate_timer.running()) {
    run.deactivate_timer.start(platform_.loop, deactivate_timer_ms, true, guarded_callback([this] {
      trace("30 seconds in the background");
      execute_native_application_exit();
    }));
  }
  run.all_sounds_disabled = true;
  stop_music();
}

void GameRoot::application_activate_handler() {
  if (!run.lifecycle_hooked || run.application_ended) return;
  trace("Activated");
  run.deactivate_timer.cancel();
  run.deactivate_timer_enabled = true;
  show_tap_to_resume();
  keep_screen_awake();
}

void GameRoot::show_tap_to_resume() {
  if (run.tap_to_resume_open_flag || !run.gui_tap_to_resume_mc.expired()) return;
  DisplayPtr overlay = create_symbol("gui_tap_to_resume");
  if (!overlay) return;
  if (auto* text = dynamic_cast<TextField*>(overlay->find("text_tap_to_resume"))) languages.fetch_lang_txt("tap_to_resume", *text);
  overlay->on_release = guarded_callback([this](TouchEvent&) { remove_tap_to_resume_execute(); });
  run.gui_tap_to_resume_mc = overlay->handle();
  overlay_layer_->add_child(std::move(overlay));
  run.tap_to_resume_open_flag = true;
}

void GameRoot::remove_tap_to_resume_execute() {
  if (DisplayPtr overlay = run.gui_tap_to_resume_mc.lock()) overlay->remove_from_parent();
  run.gui_tap_to_resume_mc.reset();
  run.tap_to_resume_open_flag = false;
  run.all_sounds_disabled = false;
  start_last_music();
}

}  // namespace boomgrid
