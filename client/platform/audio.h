#pragma once
// Playback of named sounds from a library folder: once or looping, at a
// volume, each on a channel of its own so sounds overlap.
#include <filesystem>
#include <string_view>

namespace boomgrid {

class Audio {
 public:
  virtual ~Audio() = default;

  // Loads every <name>.wav and <name>.ogg in the folder under <name>.
  // Returns how many sounds the library now holds.
  virtual size_t load_library(const std::filesystem::path& folder) = 0;
  [[nodiscard]] virtual bool has_sound(std::string_view name) const = 0;

  // volume 0..1 (clamped). Returns the channel, or -1 when the sound is
  // unknown or no channel is free.
  virtual int play(std::string_view name, double volume, bool loop) = 0;
  virtual void stop(int channel) = 0;
  virtual void set_volume(int channel, double volume) = 0;
  [[nodiscard]] virtual bool is_playing(int channel) const = 0;

  // Silences every channel, playing or still to come, without stopping any:
  // what plays goes on unheard and is heard again when unmuted (a desktop
  // window while it is minimised).
  virtual void set_muted(bool muted) = 0;
  [[nodiscard]] virtual bool muted() const = 0;
};

// Sound file names the libraries accept, in order of preference.
inline constexpr std::string_view kSoundExtensions[] = {".ogg", ".wav"};

}  // namespace boomgrid
