// Sound effects and music. Everything is silent while the application is in
// the background and until the tap-to-resume overlay is dismissed; the last
// music started is remembered so that it can resume then.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::play_sound(std::string_view sound, double volume) {
  if (run.all_sounds_disabled || !run.sound_enabled) return;
  if (platform_.audio.play(sound, volume, false) < 0) trace("Couldn't play sound " + std::string(sound));
}

// Callers stop the music first; music already playing is not stopped here.
void GameRoot::start_music(std::string_view sound, double volume) {
  if (run.all_sounds_disabled || !run.music_enabled) return;
  run.last_music_instance = std::string(sound);
  run.last_music_volume = volume;
  run.music_instance = std::string(sound);
  run.music_channel = platform_.audio.play(sound, volume, true);
  if (run.music_channel < 0) trace("Couldn't start music " + std::string(sound));
}

void GameRoot::start_last_music() {
  if (run.all_sounds_disabled || !run.music_enabled) return;
  if (run.last_music_instance.empty()) {
    trace("No music has played yet");
    return;
  }
  start_music(run.last_music_instance, run.last_music_volume);
}

void GameRoot::stop_music() {
  if (run.music_channel < 0) {
    trace("Couldn't stop music");
    return;
  }
  platform_.audio.stop(run.music_channel);
  run.music_channel = -1;
  run.music_instance.clear();
}

}  // namespace boomgrid
