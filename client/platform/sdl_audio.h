#pragma once
// Audio through SDL_mixer. Each sound is decoded into memory once at load
// time and played on one of the mixer's channels. SDL_mixer has a single
// output device per process, so at most one SdlAudio exists at a time;
// further clients of the same process (bots) use SilentAudio.
#include <map>
#include <memory>
#include <string>

#include "client/platform/audio.h"
#include "client/platform/trace.h"

struct Mix_Chunk;

namespace boomgrid {

class SdlAudio final : public Audio {
 public:
  // Opens the audio device; nullptr (with a trace) when there is none or
  // another SdlAudio holds it.
  [[nodiscard]] static std::unique_ptr<SdlAudio> create(Trace trace, int channels = 32);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  size_t load_library(const std::filesystem::path& folder) override;
  [[nodiscard]] bool has_sound(std::string_view name) const override;
  int play(std::string_view name, double volume, bool loop) override;
  void stop(int channel) override;
  void set_volume(int channel, double volume) override;
  [[nodiscard]] bool is_playing(int channel) const override;
  void set_muted(bool muted) override;
  [[nodiscard]] bool muted() const override { return muted_; }

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  explicit SdlAudio(Trace trace) : trace_(std::move(trace)) {}

  Trace trace_;
  bool muted_ = false;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> sounds_;
};

}  // namespace boomgrid
