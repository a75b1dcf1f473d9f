/*
 * Checks two audio back ends against one contract: a library is loaded from a folder, play()
 * returns a channel number or -1, and that number is what the later stop, volume and is_playing
 * calls take. The silent back end keeps a history that the tests read back, while the SDL one
 * mixes on SDL's dummy driver. The sound files are written on the spot into a temporary folder.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "client/platform/sdl_audio.h"
#include "client/platform/silent_audio.h"
#include "client/platform/tests/temp_dir.h"

namespace boomgrid {
namespace {

// A short 16-bit mono PCM WAV of silence.
void write_wav(const std::filesystem::path& path, int samples) {
  // Shifting picks the bytes out low end first, as RIFF wants, whatever the host's byte order:
  // 22050 (0x5622) goes out as 22 56 00 00.
  auto le32 = [](std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto le16 = [](std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const uint32_t data_bytes = static_cast<uint32_t>(samples) * 2;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
  // header, then the samples. 100 samples give 36 + 200 = 236.
  le32(out, 36 + data_bytes);
  out.write("WAVEfmt ", 8);
  le32(out, 16);
  le16(out, 1);  // PCM
  le16(out, 1);  // mono
  le32(out, 22050);
  le32(out, 22050 * 2);
  le16(out, 2);
  le16(out, 16);
  out.write("data", 4);
  le32(out, data_bytes);
  for (int i = 0; i < samples; ++i) le16(out, 0);
}

TEST(SilentAudio, RecordsWhatPlaysAndKeepsLoopsUntilStopped) {
  testing::TempDir dir;
  write_wav(dir.path() / "main_music.wav", 100);
  write_wav(dir.path() / "sfx_klik.ogg", 100);  // the name is what counts here
  std::ofstream(dir.path() / "notes.txt") << "not a sound";
  SilentAudio audio;
  EXPECT_EQ(audio.load_library(dir.path()), 2u);

  EXPECT_EQ(audio.play("nope", 1, false), -1);
  const int music = audio.play("main_music", 0.5, true);
  const int click = audio.play("sfx_klik", 2.0, false);
  ASSERT_GE(music, 0);
  ASSERT_GE(click, 0);
  EXPECT_TRUE(audio.is_playing(music));
  EXPECT_FALSE(audio.is_playing(click)) << "a sound played once ends at once";
  EXPECT_EQ(audio.playing_channels(), std::vector<int>{music});

  audio.set_volume(music, 0.25);
  EXPECT_DOUBLE_EQ(audio.channels()[static_cast<size_t>(music)].volume, 0.25);
  audio.stop(music);
  EXPECT_FALSE(audio.is_playing(music));
  audio.stop(99);  // unknown channels are ignored

  // The refused "nope" left no entry.
  ASSERT_EQ(audio.history().size(), 2u);
  EXPECT_EQ(audio.history()[0].name, "main_music");
  // History keeps the volume given to play(), so the later change to 0.25 does not show here.
  EXPECT_DOUBLE_EQ(audio.history()[0].volume, 0.5);
  EXPECT_TRUE(audio.history()[0].loop);
  EXPECT_DOUBLE_EQ(audio.history()[1].volume, 1.0) << "volume is clamped";
}

TEST(SilentAudio, ChannelsRunOut) {
  // Two channels, numbered 0 and 1. The sounds loop because a sound played once would free its
  // channel at once and the third play would not fail.
  SilentAudio audio({}, 2);
  audio.add_sound("lite_music");
  EXPECT_EQ(audio.play("lite_music", 1, true), 0);
  EXPECT_EQ(audio.play("lite_music", 1, true), 1);
  EXPECT_EQ(audio.play("lite_music", 1, true), -1);
  audio.stop(0);
  EXPECT_EQ(audio.play("lite_music", 1, true), 0);
}

TEST(SdlAudio, PlaysLoadedSoundsOnTheDummyDevice) {
  // The dummy driver mixes without a sound card, as on CI machines.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempDir dir;
  write_wav(dir.path() / "sfx_bomb1.wav", 22050);
  std::ofstream(dir.path() / "broken.wav") << "RIFF nonsense";
  std::vector<std::string> trace;
  auto audio = SdlAudio::create([&](std::string_view line) { trace.emplace_back(line); });
  if (!audio) GTEST_SKIP() << "no SDL audio driver: " << (trace.empty() ? "" : trace.back());

  EXPECT_EQ(audio->load_library(dir.path()), 1u);
  EXPECT_TRUE(audio->has_sound("sfx_bomb1"));
  EXPECT_FALSE(audio->has_sound("broken"));
  EXPECT_EQ(audio->play("broken", 1, false), -1);

  const int channel = audio->play("sfx_bomb1", 0.7, true);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(audio->is_playing(channel));
  audio->set_volume(channel, 0.1);
  audio->stop(channel);
  EXPECT_FALSE(audio->is_playing(channel));

  // The first device is still held by `audio` here, which is why a second one is refused.
  EXPECT_EQ(SdlAudio::create({}), nullptr) << "one device per process";
}

}  // namespace
}  // namespace boomgrid
