/*
 * Answers a watcher's match: an unknown text key is shown as itself, and a sound that fails to
 * play leaves a trace line instead of stopping the replay.
 */
#include "client/replay/replay_match_host.h"

namespace boomgrid::replay {

MatchIdentity ReplayMatchHost::identity() const {
  MatchIdentity me;
  me.plid = watcher_plid;
  return me;
}

std::string ReplayMatchHost::lang(std::string_view key) const {
  const auto found = content_.texts.find(key);
  return found != content_.texts.end() ? found->second : std::string(key);
}

void ReplayMatchHost::play_sound(std::string_view sound) {
  if (audio_ != nullptr && audio_->play(sound, 1, false) < 0) trace("Couldn't play sound " + std::string(sound));
}

}  // namespace boomgrid::replay
