/*
 * Takes a recording from its file to an exit status. The text is read once and, unless the run is
 * instant, played through a match view on a headless or windowed display, where the event loop's
 * frame handler moves the view and takes the pictures. Afterwards the same text is replayed from
 * its start by the rules to print the digests, so these do not depend on how far the watcher got.
 * A display run that fails ends with its status and prints no digests.
 */
#include "client/replay_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "client/match/rules/match_replay.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/platform_services.h"
#include "client/platform/render/headless_display.h"
#include "client/platform/render/window_display.h"
#include "client/replay/match_replay_view.h"

namespace boomgrid {
namespace {

// Returns 1 so that a caller can report and leave with a single `return fail(...)`.
int fail(const std::string& message) {
  std::cerr << "boomgrid: " << message << '\n';
  return 1;
}

std::optional<std::string> read_text(const std::string& path) {
  // Binary mode keeps the recording's bytes as they are, without line-end translation on platforms
  // that do it.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each digest point with the players' digests beside the watcher's, then
// the digest the players had at the end.
void print_digests(const std::string& recording, const ReplayRunOptions& options) {
  // These are the same options that build_screen puts into the tuning, so this replay and the one
  // on screen share their fuse and sudden death times.
  const rules::ReplayResult result = rules::replay_recording(
      recording, {.bomb_exp_time = options.bomb_fuse,
                  .sudden_death = {.sudden_death_onset_ms = options.sudden_death_onset,
                                   .sudden_death_block_interval_ms = options.sudden_death_interval}});
  for (const rules::ReplayedPoint& point : result.points) {
    std::string players;
    // Ids and digests are paired by index, so both lists need the same length. Players 1 and 2
    // with the digest "ab" read "1:ab,2:ab".
    for (size_t i = 0; i < point.players.size(); ++i)
      players += (i ? "," : "") + std::to_string(point.player_ids[i]) + ":" + point.players[i];
    std::cout << "replay_point=" << point.point << " replay=" << (point.replay.empty() ? "<none>" : point.replay)
              << " players=" << (players.empty() ? "<none>" : players) << " agree=" << (point.agrees() ? 1 : 0) << "\n";
  }
  std::cout << "replay_lines=" << result.lines << "\n";
  std::cout << "match_digest=" << result.final_digest.value_or("<none>") << "\n";
}

// Pictures at every `every_ms` of recorded time and one at the end.
class ReplayShots {
 public:
  // An interval of zero or less falls back to 5000 ms.
  ReplayShots(std::string dir, int64_t every_ms, std::function<bool(const std::string&)> save)
      : dir_(std::move(dir)), every_ms_(every_ms > 0 ? every_ms : 5000), save_(std::move(save)) {}

  void after_frame(const replay::MatchReplayView& view) {
    if (dir_.empty()) return;
    const int64_t elapsed = view.position() - view.start_ms();
    // The end picture ignores the interval and is taken once; a window that stays open keeps
    // calling this every frame and adds no more.
    if (view.finished()) {
      if (!end_taken_) take("replay_end.png");
      end_taken_ = true;
      return;
    }
    if (next_ms_ && elapsed < *next_ms_) return;
    // Named by the recorded ms since the recording's first line.
    char name[40];
    // At most 7 characters of prefix, 20 of number, 4 of suffix and the closing null make 32, so
    // the name fits the buffer.
    std::snprintf(name, sizeof name, "replay_%07lld.png", static_cast<long long>(elapsed));
    take(name);
    // The next picture is counted from this one, not from a fixed grid: with 5000 ms, one taken at
    // 5100 makes the next due at 10100. A fast replay that passes several intervals in one frame
    // gets one picture for them.
    next_ms_ = elapsed + every_ms_;
  }

 private:
  void take(const std::string& name) {
    const std::string file = (std::filesystem::path(dir_) / name).string();
    if (!save_(file)) std::cerr << "boomgrid: cannot write " << file << '\n';
  }

  std::string dir_;
  int64_t every_ms_;
  std::optional<int64_t> next_ms_;  // the first picture is of the first frame
  bool end_taken_ = false;
  std::function<bool(const std::string&)> save_;
};

// Owns what the view borrows by reference, so it must outlive the view. Members go in reverse
// order, the stage before the symbols and the services last.
struct ReplayScreen {
  std::unique_ptr<PlatformServices> services;
  std::unique_ptr<SymbolLibrary> symbols;
  std::unique_ptr<Stage> stage;
  replay::ReplayContent content;
};

std::optional<std::string> build_screen(ReplayScreen& screen, const ReplayRunOptions& options, ImageCatalog& images,
                                        TextMetrics& metrics) {
  // The library keeps working with the display's images and metrics, so the display has to outlive
  // the screen.
  screen.symbols = std::make_unique<SymbolLibrary>(&images, &metrics);
  if (auto error = screen.symbols->load_folder(options.assets_dir + "/layouts")) return "layouts: " + *error;
  if (auto error = replay::load_replay_content(options.assets_dir, screen.content)) return *error;
  // The fuse is the recording's, as the players' configuration gave it.
  screen.content.tuning.bomb_exp_time = static_cast<double>(options.bomb_fuse);
  // These values must be set after load_replay_content, which would otherwise put the shipped
  // configuration's numbers over them.
  screen.content.tuning.sudden_death_onset_ms = static_cast<double>(options.sudden_death_onset);
  screen.content.tuning.sudden_death_block_interval_ms = static_cast<double>(options.sudden_death_interval);
  screen.stage = std::make_unique<Stage>(images, nullptr, &metrics);
  return std::nullopt;
}

ServiceOptions service_options(const ReplayRunOptions& options) {
  ServiceOptions services;
  services.manual_clock = options.manual_clock;
  services.sounds_dir = options.assets_dir + "/sounds";
  services.trace = options.trace;
  return services;
}

// Plays the view on the loop until it ends (headless) or the watcher leaves.
int play_view(ReplayScreen& screen, const std::string& recording, const ReplayRunOptions& options,
              std::function<bool(const std::string&)> save, std::function<void()> after_frame, bool stay_at_end) {
  EventLoop& loop = screen.services->loop();
  replay::MatchReplayView view(*screen.stage, *screen.symbols, screen.content, screen.services->clock(),
                               &screen.services->audio(), options.trace);
  view.on_leave = [&loop] { loop.stop(); };
  if (auto error = view.open(recording)) return fail(options.file + ": " + *error);
  view.set_speed(options.speed);
  ReplayShots shots(options.screenshots_dir, options.screenshot_every_ms, std::move(save));
  // The order matters: the view moves first, so the window and the pictures show the new state,
  // and the stop comes last, so the end picture is taken before the loop ends.
  loop.set_frame_handler([&] {
    view.on_frame();
    if (after_frame) after_frame();
    shots.after_frame(view);
    if (view.finished() && !stay_at_end) loop.stop();
  });
  loop.run();
  // The handler refers to this function's locals, so it has to leave the loop before they are
  // destroyed.
  loop.set_frame_handler(nullptr);
  return 0;
}

int run_headless(const std::string& recording, const ReplayRunOptions& options) {
  // Declared before the screen so that it is destroyed after it.
  HeadlessDisplay display(HeadlessOptions{options.assets_dir + "/images", {}, 1, options.trace});
  ReplayScreen screen;
  screen.services = make_headless_services(service_options(options));
  if (auto error = build_screen(screen, options, display.images(), display.fonts())) return fail(*error);
  Stage& stage = *screen.stage;
  // Nothing is drawn headless until a picture is due; the render happens here, just before the
  // save.
  return play_view(screen, recording, options, [&](const std::string& file) {
    display.render(stage);
    return display.save_png(file);
  }, nullptr, false);
}

int run_windowed(const std::string& recording, const ReplayRunOptions& options) {
  std::unique_ptr<PlatformServices> services = make_sdl_services(service_options(options));
  WindowOptions window;
  window.title = "Boomgrid replay";
  window.images_dir = options.assets_dir + "/images";
  window.trace = options.trace;
  window.placement.fullscreen = options.fullscreen;
  auto opened = WindowDisplay::open(window);
  if (!opened.display) return fail("cannot open a window: " + opened.error + " (try --headless or --replay-instant)");
  WindowDisplay& display = *opened.display;
  ReplayScreen screen;
  screen.services = std::move(services);
  if (auto error = build_screen(screen, options, display.images(), display.fonts())) return fail(*error);
  EventLoop& loop = screen.services->loop();
  display.attach(screen.stage.get());
  display.on_quit = [&loop] { loop.stop(); };
  loop.set_pump_handler([&display] { (void)display.pump_events(); });
  // The last argument keeps the window open at the end for the watcher, unless pictures were asked
  // for; then the run closes by itself.
  const int status = play_view(screen, recording, options, [&](const std::string& file) {
    display.present();
    return display.save_png(file);
  }, [&display] { display.present(); }, options.screenshots_dir.empty());
  loop.set_pump_handler(nullptr);
  // The stage belongs to the screen, which is destroyed before the display, so the display must
  // let go of it first.
  display.attach(nullptr);
  return status;
}

}  // namespace

int run_replay(const ReplayRunOptions& options) {
  const std::optional<std::string> recording = read_text(options.file);
  if (!recording) return fail("cannot read the recording " + options.file);
  // An instant run opens no display or services and goes straight to the digests.
  if (!options.instant) {
    const int status = options.headless ? run_headless(*recording, options) : run_windowed(*recording, options);
    if (status != 0) return status;
  }
  print_digests(*recording, options);
  return 0;
}

}  // namespace boomgrid
