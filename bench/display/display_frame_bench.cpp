// One frame of an arena: ~300 alpha-blended 40 px sprites drawn by SDL's
// software renderer into the 735x450 stage.
//   DisplayListFrame/85: the display list, tick + draw, the arena at 0.85
//     scale (as the match shows it), so every sprite is scaled.
//   DisplayListFrame/100: the same unscaled.
//   BareSdlFrame: SDL_RenderCopy of the same sprites, unscaled, nothing else.
//   BareSdlFrameScaled: the same, letting SDL scale each copy to 34 px.
//   IntroScreenFrame: a frame of the real intro (assets/layouts), looping.
// Target: DisplayListFrame at most 1.25 times BareSdlFrame.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/platform/display/shapes.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/render/headless_display.h"

namespace {

using namespace boomgrid;

constexpr int sprite_kinds = 4;
constexpr int sprite_count = 300;
constexpr int animated_every = 6;  // one object in six plays a four-look animation

// A disc with a soft edge and a tint per kind: alpha everywhere, like the game's art.
sdl::SurfacePtr sprite(int kind) {
  sdl::SurfacePtr s = sdl::make_argb(40, 40);
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const float d = std::hypot(static_cast<float>(x) - 19.5f, static_cast<float>(y) - 19.5f);
      const float a = std::clamp(19.0f - d, 0.0f, 1.0f);
      const uint32_t alpha = static_cast<uint32_t>(a * 230);
      px[y * (s->pitch / 4) + x] = (alpha << 24) | (static_cast<uint32_t>(60 * kind) << 16) | (0x80u << 8) | 0x40u;
    }
  }
  return s;
}

std::string sprite_folder() {
  std::string dir = (std::filesystem::temp_directory_path() / "boomgrid_bench_XXXXXX").string();
  if (!::mkdtemp(dir.data())) std::abort();
  std::filesystem::create_directories(dir + "/s");
  for (int k = 0; k < sprite_kinds; ++k) {
    const std::string path = dir + "/s/k" + std::to_string(k) + ".png";
    if (IMG_SavePNG(sprite(k).get(), path.c_str()) != 0) std::abort();
  }
  return dir;
}

// Arena positions of sprite i: blocks fill the grid, the rest stand between tiles.
Point tile_position(int i) {
  const int cell = i % (17 * 9);
  const float shift = i >= 17 * 9 ? 20.0f : 0.0f;
  return {static_cast<float>(cell % 17) * 40 + shift, static_cast<float>(cell / 17) * 40 + shift / 2};
}

void DisplayListFrame(benchmark::State& state) {
  const std::string dir = sprite_folder();
  HeadlessDisplay display({dir, {}, 1, {}});
  Stage stage(display.images(), nullptr, &display.fonts());
  auto arena = std::make_shared<DisplayObject>("bg");
  arena->x = 78;
  arena->y = 23;
  arena->scale_x = arena->scale_y = static_cast<float>(state.range(0)) / 100;
  stage.root().add_child(arena);
  for (int i = 0; i < sprite_count; ++i) {
    const Point p = tile_position(i);
    if (i % animated_every != 0) {
      auto b = std::make_shared<Bitmap>("", "s/k" + std::to_string(i % sprite_kinds));
      b->x = p.x;
      b->y = p.y;
      arena->add_child(b);
      continue;
    }
    auto clip = std::make_shared<DisplayObject>("anim");
    clip->x = p.x;
    clip->y = p.y;
    clip->set_total_frames(sprite_kinds);
    for (int k = 0; k < sprite_kinds; ++k) {
      auto look = std::make_shared<Bitmap>("", "s/k" + std::to_string(k));
      clip->add_child(look);
      clip->set_child_frames(*look, k + 1, k + 1);
    }
    clip->play();
    arena->add_child(clip);
  }
  for (auto _ : state) {
    stage.tick();
    display.render(stage);
  }
  state.counters["textures"] = static_cast<double>(display.renderer().cache_stats().textures);
  std::filesystem::remove_all(dir);
}

void bare_loop(benchmark::State& state, bool scaled) {
  const std::string dir = sprite_folder();
  sdl::SurfacePtr target = sdl::make_argb(735, 450);
  sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
  std::vector<sdl::TexturePtr> textures;
  for (int k = 0; k < sprite_kinds; ++k) {
    sdl::SurfacePtr s(IMG_Load((dir + "/s/k" + std::to_string(k) + ".png").c_str()));
    textures.emplace_back(SDL_CreateTextureFromSurface(renderer.get(), s.get()));
    SDL_SetTextureBlendMode(textures.back().get(), SDL_BLENDMODE_BLEND);
  }
  std::vector<SDL_Rect> places;
  for (int i = 0; i < sprite_count; ++i) {
    const Point p = tile_position(i);
    const int size = scaled ? 34 : 40;
    places.push_back({static_cast<int>(78 + p.x * 0.85f), static_cast<int>(23 + p.y * 0.85f), size, size});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer.get(), 255, 255, 255, 255);
    SDL_RenderClear(renderer.get());
    for (int i = 0; i < sprite_count; ++i) {
      SDL_RenderCopy(renderer.get(), textures[static_cast<size_t>(i % sprite_kinds)].get(), nullptr, &places[static_cast<size_t>(i)]);
    }
    SDL_RenderFlush(renderer.get());
  }
  std::filesystem::remove_all(dir);
}

// The intro of the real layouts, every look from the first to the last:
// tweened scales and opacities over large shapes, drawn each tick.
void IntroScreenFrame(benchmark::State& state) {
  HeadlessDisplay display({default_images_dir(), {}, 1, {}});
  SymbolLibrary library(&display.images(), &display.fonts());
  if (auto error = library.load_folder(BOOMGRID_DEFAULT_ASSETS_DIR "/layouts")) {
    state.SkipWithError(error->c_str());
    return;
  }
  DisplayPtr intro = library.create("screen_intro");
  DisplayObject* animation = intro ? intro->find("intro_animation") : nullptr;
  if (!animation) {
    state.SkipWithError("no intro_animation in the layouts");
    return;
  }
  Stage stage(display.images(), nullptr, &display.fonts());
  stage.root().add_child(intro);
  animation->goto_and_play(1);
  for (auto _ : state) {
    stage.tick();
    display.render(stage);
  }
  state.counters["textures_made"] = static_cast<double>(display.renderer().cache_stats().made);
}

void BareSdlFrame(benchmark::State& state) { bare_loop(state, false); }
void BareSdlFrameScaled(benchmark::State& state) { bare_loop(state, true); }

// The argument is the arena's scale in percent: 85 as in a match, 100 to set
// the list's own cost beside the bare loop's with the very same pixels.
BENCHMARK(DisplayListFrame)->Arg(85)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(IntroScreenFrame)->Iterations(174)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSdlFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSdlFrameScaled)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
