/*
 * Stands in for a sound device by keeping the books of one: a set of known names, a fixed row of
 * channels and a list of plays. Loading a folder gathers names from the files without reading
 * their contents. Playing takes the first free channel, and stopping or changing the volume edits
 * that channel's entry.
 */
#include "client/platform/silent_audio.h"

#include <algorithm>
#include <string>

namespace boomgrid {

namespace {

double clamp_volume(double volume) { return std::clamp(volume, 0.0, 1.0); }

}  // namespace

SilentAudio::SilentAudio(Trace trace, int channels)
    : trace_(std::move(trace)), channels_(static_cast<size_t>(std::max(channels, 1))) {}

size_t SilentAudio::load_library(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto extension = entry.path().extension().string();
    for (std::string_view accepted : kSoundExtensions) {
      // The set keeps one entry per stem, so the same sound in two formats counts once.
      if (extension == accepted) sounds_.insert(entry.path().stem().string());
    }
  }
  if (ec) trace_line(trace_, "Sound folder not readable: " + folder.string());
  return sounds_.size();
}

bool SilentAudio::has_sound(std::string_view name) const { return sounds_.contains(name); }

int SilentAudio::play(std::string_view name, double volume, bool loop) {
  if (!has_sound(name)) {
    trace_line(trace_, "Unknown sound: " + std::string(name));
    return -1;
  }
  auto free = std::find_if(channels_.begin(), channels_.end(),
                           [](const Channel& c) { return !c.playing; });
  // When every channel holds a loop the play fails and is left out of the history.
  if (free == channels_.end()) return -1;
  // The second `loop` in the entry below sets `playing`, so a one-shot leaves its channel free: a
  // one-shot followed by a loop both get channel 0.
  const int channel = static_cast<int>(free - channels_.begin());
  *free = Channel{std::string(name), clamp_volume(volume), loop, loop};
  history_.push_back(Play{std::string(name), clamp_volume(volume), loop, channel});
  return channel;
}

void SilentAudio::stop(int channel) {
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
  // Name and volume stay in the entry after a stop, until the next play overwrites them.
  channels_[static_cast<size_t>(channel)].playing = false;
}

void SilentAudio::set_volume(int channel, double volume) {
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
  channels_[static_cast<size_t>(channel)].volume = clamp_volume(volume);
}

bool SilentAudio::is_playing(int channel) const {
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return false;
  return channels_[static_cast<size_t>(channel)].playing;
}

std::vector<int> SilentAudio::playing_channels() const {
  std::vector<int> playing;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].playing) playing.push_back(static_cast<int>(i));
  }
  return playing;
}

}  // namespace boomgrid
