#pragma once
// Audio for headless runs: plays nothing and records everything, so a test
// can check which sound was started, at what volume, and what still plays.
// A sound played once ends at once; a looping one plays until stopped.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/platform/audio.h"
#include "client/platform/trace.h"

namespace boomgrid {

class SilentAudio final : public Audio {
 public:
  struct Play {
    std::string name;
    double volume;
    bool loop;
    int channel;
  };
  struct Channel {
    std::string name;
    double volume = 0;
    bool loop = false;
    bool playing = false;
  };

  explicit SilentAudio(Trace trace = {}, int channels = 32);

  size_t load_library(const std::filesystem::path& folder) override;
  // Adds a sound by name, for tests without a sound folder.
  void add_sound(std::string_view name) { sounds_.emplace(name); }
  [[nodiscard]] bool has_sound(std::string_view name) const override;

  int play(std::string_view name, double volume, bool loop) override;
  void stop(int channel) override;
  void set_volume(int channel, double volume) override;
  [[nodiscard]] bool is_playing(int channel) const override;
  void set_muted(bool muted) override { muted_ = muted; }
  [[nodiscard]] bool muted() const override { return muted_; }

  // Every successful play, oldest first.
  [[nodiscard]] const std::vector<Play>& history() const { return history_; }
  [[nodiscard]] const std::vector<Channel>& channels() const { return channels_; }
  // The channels playing now (loops that were not stopped).
  [[nodiscard]] std::vector<int> playing_channels() const;

 private:
  Trace trace_;
  std::set<std::string, std::less<>> sounds_;
  std::vector<Channel> channels_;
  std::vector<Play> history_;
  bool muted_ = false;
};

}  // namespace boomgrid
