// The opening sequence: preload on tick 1, then the intro on ticks 2 to 175
// in two segments; the skip control jumps from the first segment to the
// second and from the second to the end.
#include "client/platform/display/controls.h"
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::preload_entry() {
  run.quaxel_shared = SettingsStore::open(platform_.data_dir, "quaxel_shared_obj");
  if (!run.quaxel_shared->readable()) trace("Settings store cannot be read: " + platform_.data_dir);
  run.music_enabled = true;
  run.ping_warning_popup = false;
  // The sequence waits here until the application content has loaded.
  playing_ = false;
}

void GameRoot::intro_entry() {}

// The intro clip shows look (tick - 1), so its 174 looks are ticks 2..175.
void GameRoot::intro_tick(int tick) {
  DisplayObject* content = screen_content();
  if (content == nullptr) return;
  if (DisplayObject* animation = content->find("intro_animation")) animation->goto_and_stop(tick - 1);
  wire_skip_button(tick);
}

void GameRoot::wire_skip_button(int tick) {
  DisplayObject* skip = find_on_screen("button_skip_intro");
  if (skip == nullptr) return;
  if (tick >= intro_second_segment_tick) {
    skip->on_release = guarded_callback([this](TouchEvent&) { intro_animation_skip_button_pressed2(); });
  } else if (tick >= intro_skip_enabled_tick) {
    skip->on_release = guarded_callback([this](TouchEvent&) { intro_animation_skip_button_pressed1(); });
  } else {
    skip->on_release = nullptr;
  }
}

}  // namespace boomgrid
