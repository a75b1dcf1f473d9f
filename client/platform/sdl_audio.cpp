/*
 * Loads a folder of sound files into memory and plays them by name on SDL_mixer channels. The
 * factory refuses a second opening, starts SDL audio and the device, and hands out an object whose
 * destructor undoes those steps. Loading fills a map from file stem to decoded chunk, and playing
 * looks a name up there and returns a channel number, which the caller passes back to stop the
 * sound, change its volume or ask whether it still runs.
 */
#include "client/platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace boomgrid {

namespace {

// Maps 0.0 to 1.0 onto SDL_mixer's integer scale of 0 to 128: 0.3 gives 38.4, rounded to 38, and
// 1.5 is clamped to 128.
int mixer_volume(double volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

std::unique_ptr<SdlAudio> SdlAudio::create(Trace trace, int channels) {
  int frequency = 0;
  Uint16 format = 0;
  int device_channels = 0;
  // Mix_QuerySpec returns how many times the device has been opened, so anything but 0 means it is
  // in use.
  if (Mix_QuerySpec(&frequency, &format, &device_channels) != 0) {
    trace_line(trace, "Audio device already in use in this process");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    trace_line(trace, std::string("No audio: ") + SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    trace_line(trace, std::string("No audio device: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(std::max(channels, 1));
  return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(trace)));
}

SdlAudio::~SdlAudio() {
  // Channels are silenced before the chunks they read from are freed.
  Mix_HaltChannel(-1);
  sounds_.clear();  // chunks must go before the device closes
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t SdlAudio::load_library(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path());
  if (ec) trace_line(trace_, "Sound folder not readable: " + folder.string());
  // The preferred format is loaded first and wins when both exist.
  for (std::string_view extension : kSoundExtensions) {
    for (const auto& path : files) {
      if (path.extension() != extension) continue;
      const std::string name = path.stem().string();
      if (sounds_.contains(name)) continue;
      Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
      if (!chunk) {
        trace_line(trace_, "Cannot load sound " + path.string() + ": " + Mix_GetError());
        continue;
      }
      sounds_.emplace(name, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk));
    }
  }
  // The total held, including sounds from earlier calls, not the number this folder added.
  return sounds_.size();
}

bool SdlAudio::has_sound(std::string_view name) const { return sounds_.contains(name); }

int SdlAudio::play(std::string_view name, double volume, bool loop) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    trace_line(trace_, "Unknown sound: " + std::string(name));
    return -1;
  }
  // Pick the channel first so its volume is set before the first sample.
  const int channel = Mix_GroupAvailable(-1);
  // With every channel busy the new sound is dropped, and no running one is cut off.
  if (channel < 0) return -1;
  Mix_Volume(channel, mixer_volume(volume));
  // The last argument counts repeats: -1 loops until halted, 0 plays once.
  return Mix_PlayChannel(channel, it->second.get(), loop ? -1 : 0);
}

void SdlAudio::stop(int channel) {
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudio::set_volume(int channel, double volume) {
  if (channel >= 0) Mix_Volume(channel, mixer_volume(volume));
}

bool SdlAudio::is_playing(int channel) const { return channel >= 0 && Mix_Playing(channel) != 0; }

// The master volume scales every channel's own volume, so the volumes the
// game set come back unchanged on unmuting.
void SdlAudio::set_muted(bool muted) {
  muted_ = muted;
  Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace boomgrid
