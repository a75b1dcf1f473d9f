// boomgrid: the game client. With a window by default; --headless runs it
// without one, and --script drives it line by line the way a player would
// (in a window too, which is how the window is checked under Xvfb).
//   boomgrid [--web-root URL] [--data-dir DIR] [--trace] [--fullscreen] [--window-size WxH] [--device]
//   boomgrid --headless --script FILE [--web-root URL] [--data-dir DIR] [--trace] [--manual-clock]
//   boomgrid --bot [--bot-skill 1|2|3] [--room NAME] [--headless] [--web-root URL]
// On the embedded default, --bots N computer players (3 unless told) join
// the room the person creates or quick-joins.
//   boomgrid --replay FILE [--bomb-fuse MS] [--sudden-death-onset MS] [--sudden-death-interval MS]
//            [--replay-speed N] [--headless [--manual-clock]]
//            [--replay-screenshots DIR [--replay-screenshot-every MS]] | [--replay-instant]
//   (a room recording of boomgrid-roomd --record, watched)
#include <CLI/CLI.hpp>

#include "common/installed_paths.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "client/bot/bot_companions.h"
#include "client/bot/bot_player.h"
#include "client/embedded_default.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/platform_services.h"
#include "client/platform/render/headless_display.h"
#include "client/platform/render/http_image_loader.h"
#include "client/platform/render/window_display.h"
#include "client/platform/settings_store.h"
#include "client/platform/window_placement.h"
#include "client/replay/match_replay_view.h"
#include "client/replay_run.h"
#include "client/shell/automation/runner.h"
#include "client/shell/game_root.h"
#include "client/web/signing_settings.h"

namespace {

using namespace boomgrid;

struct ClientOptions {
  bool headless = false;
  std::string script;
  std::string web_root;
  std::string data_dir;
  std::string assets_dir = installed_assets_dir();
  bool trace = false;
  bool manual_clock = false;
  uint64_t seed = 0;
  bool seed_given = false;
  // The window: fullscreen and size for this run (over the stored ones),
  // and the phone's lifecycle instead of the desktop's.
  bool fullscreen = false;
  std::optional<std::pair<int, int>> window_size;
  bool device = false;
  bool test_hooks = false;
  // A computer player plays this game; --bots adds companions beside a person.
  bool bot = false;
  int bot_skill = 2;
  std::string room;
  int bots = -1;  // unset: 3 on the embedded default for a person, else none
  std::string replay;        // a room's recording to watch instead of playing
  // The recorded match's configuration, as the shipped content gives it.
  int64_t bomb_fuse = 2500;
  int64_t sudden_death_onset = 120000;
  int64_t sudden_death_interval = 300;
  bool replay_instant = false;
  double replay_speed = 1;
  std::string replay_screenshots;
  int64_t replay_screenshot_every = 5000;
};

// Computer players beside the person: asked for, or three on the embedded
// default when a person plays (not a bot, not a script).
int companion_count(const ClientOptions& options, bool embedded) {
  if (options.bots >= 0) return options.bots;
  return embedded && !options.bot && options.script.empty() ? 3 : 0;
}

Trace stderr_trace(bool on) {
  if (!on) return {};
  return [](std::string_view line) { std::cerr << line << '\n'; };
}

// One line on stderr, the exit code of a failed run.
int fail(const std::string& message) {
  std::cerr << "boomgrid: " << message << '\n';
  return 1;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The settings of this client: the web root from the command line or the
// embedded default, the signing inputs and the room servers' hash salt from
// the environment (the same BOOMGRID_* names the servers read).
std::optional<std::string> game_settings(const ClientOptions& options, const std::string& web_root,
                                         GameSettings& settings) {
  settings.web_root = web_root;
  // Without --seed every run draws its own seed: guest ids and names come
  // from this source, and two players must not share them.
  settings.random_seed = options.seed_given ? options.seed : std::random_device{}();
  if (const char* salt = std::getenv("BOOMGRID_HASH_SALT")) settings.message_hash_salt = salt;
  return apply_signing_environment(settings.signing_inputs, process_environment());
}

// Everything one game needs besides its display, built in dependency order.
struct Game {
  std::unique_ptr<PlatformServices> services;
  std::unique_ptr<SymbolLibrary> symbols;
  std::unique_ptr<HttpImageLoader> remote_images;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<GameRoot> root;
  std::unique_ptr<bot::BotPlayer> bot;           // --bot: a computer player plays this game
  std::unique_ptr<bot::BotCompanions> companions;  // --bots: computer players beside the person
};

// --bot plays the game by its controls; --bots adds companions on the same loop.
void add_bots(Game& game, const ClientOptions& options, const GameSettings& settings, ImageCatalog& images,
              TextMetrics& metrics, int companions) {
  if (options.bot) {
    bot::BotPlayerOptions play;
    play.skill = options.bot_skill;
    play.seed = settings.random_seed;
    const std::string room = options.room;
    play.room_name = [room] { return room; };
    game.bot = std::make_unique<bot::BotPlayer>(*game.root, play);
  }
  if (companions <= 0) return;
  bot::CompanionSetup setup{game.services->platform(game.stage.get()), images, metrics, *game.symbols, settings,
                            game.services->data_dir() / "bots", options.bot_skill};
  game.companions = std::make_unique<bot::BotCompanions>(setup, companions, *game.root);
}

// One frame of the game, then of the computer players on it and beside it.
void run_frame(Game& game) {
  game.root->on_frame();
  if (game.bot) game.bot->on_frame();
  if (game.companions) game.companions->on_frame();
}

std::optional<std::string> build_game(Game& game, const ClientOptions& options, const GameSettings& settings,
                                      ImageCatalog& images, TextMetrics& metrics) {
  game.symbols = std::make_unique<SymbolLibrary>(&images, &metrics);
  if (auto error = game.symbols->load_folder(options.assets_dir + "/layouts")) return "layouts: " + *error;
  game.remote_images = std::make_unique<HttpImageLoader>(images, game.services->http());
  game.stage = std::make_unique<Stage>(images, game.remote_images.get(), &metrics);
  game.root = std::make_unique<GameRoot>(game.services->platform(game.stage.get()), *game.symbols, settings);
  EventLoop& loop = game.services->loop();
  game.root->set_exit_handler([&loop] { loop.stop(); });
  return std::nullopt;
}

ServiceOptions service_options(const ClientOptions& options, const Trace& trace) {
  ServiceOptions services;
  services.manual_clock = options.manual_clock;
  services.data_dir = options.data_dir;
  services.sounds_dir = options.assets_dir + "/sounds";
  services.trace = trace;
  return services;
}

int watch(const ClientOptions& options) {
  ReplayRunOptions replay;
  replay.file = options.replay;
  replay.assets_dir = options.assets_dir;
  replay.bomb_fuse = options.bomb_fuse;
  replay.sudden_death_onset = options.sudden_death_onset;
  replay.sudden_death_interval = options.sudden_death_interval;
  replay.instant = options.replay_instant;
  replay.headless = options.headless;
  replay.manual_clock = options.manual_clock;
  replay.speed = options.replay_speed;
  replay.screenshots_dir = options.replay_screenshots;
  replay.screenshot_every_ms = options.replay_screenshot_every;
  replay.fullscreen = options.fullscreen;
  replay.trace = stderr_trace(options.trace);
  return run_replay(replay);
}

// Plays the script if there is one, else runs until the application ends.
int play(const ClientOptions& options, const std::optional<std::string>& script, Game& game, EventLoop& loop,
         std::function<std::string(const std::string&)> screenshot) {
  GameRoot& root = *game.root;
  root.start();
  if (game.companions) game.companions->start();
  if (!script) {
    loop.run();
    return 0;
  }
  automation::RunnerHooks hooks;
  hooks.screenshot = std::move(screenshot);
  hooks.test_hooks = options.test_hooks;
  automation::Runner runner(root, loop, std::cout, hooks);
  const automation::RunResult result = runner.run_text(*script);
  if (!result.ok) return fail(options.script + ": " + result.failure);
  return 0;
}

int run_headless(const ClientOptions& options, const std::optional<std::string>& script, const GameSettings& settings,
                 const Trace& trace, int companions) {
  // The display outlives the game, whose stage and pictures it holds.
  HeadlessDisplay display(HeadlessOptions{options.assets_dir + "/images", {}, 1, trace});
  Game game;
  game.services = make_headless_services(service_options(options, trace));
  if (auto error = build_game(game, options, settings, display.images(), display.fonts())) return fail(*error);
  add_bots(game, options, settings, display.images(), display.fonts(), companions);
  EventLoop& loop = game.services->loop();
  loop.set_frame_handler([&game] { run_frame(game); });
  const int status = play(options, script, game, loop, [&](const std::string& file) -> std::string {
    display.render(*game.stage);
    return display.save_png(file) ? std::string() : "cannot write " + file;
  });
  loop.set_frame_handler(nullptr);
  return status;
}

// The stored placement, overridden by this run's command line.
WindowPlacement wanted_placement(const ClientOptions& options, const SettingsStore& store) {
  WindowPlacement placement = read_window_placement(store).value_or(WindowPlacement{});
  if (options.window_size) {
    placement.width = options.window_size->first;
    placement.height = options.window_size->second;
  }
  if (options.fullscreen) placement.fullscreen = true;
  return placement;
}

// A desktop window only falls silent while it is minimised; with --device
// it goes to the background as a phone does (the 30-second exit and the
// tap-to-resume overlay).
void wire_lifecycle(WindowDisplay& display, GameRoot& root, Audio& audio, bool device, const Trace& trace) {
  if (device) {
    display.on_deactivate = [&root] { root.application_deactivate_handler(); };
    display.on_activate = [&root] { root.application_activate_handler(); };
    return;
  }
  display.on_deactivate = [&audio, trace] {
    trace_line(trace, "Window minimised: sound off until it is back");
    audio.set_muted(true);
  };
  display.on_activate = [&audio, trace] {
    trace_line(trace, "Window back: sound on");
    audio.set_muted(false);
  };
}

int run_windowed(const ClientOptions& options, const std::optional<std::string>& script, const GameSettings& settings,
                 const Trace& trace, int companions) {
  std::unique_ptr<PlatformServices> services = make_sdl_services(service_options(options, trace));
  SettingsStore window_store = SettingsStore::open(services->data_dir(), window_store_name);
  WindowOptions window;
  window.images_dir = options.assets_dir + "/images";
  window.trace = trace;
  window.placement = wanted_placement(options, window_store);
  window.device_lifecycle = options.device;
  auto opened = WindowDisplay::open(window);
  if (!opened.display) return fail("cannot open a window: " + opened.error + " (try --headless)");
  WindowDisplay& display = *opened.display;
  // The display outlives the game, whose stage and pictures it holds.
  Game game;
  game.services = std::move(services);
  if (auto error = build_game(game, options, settings, display.images(), display.fonts())) return fail(*error);
  add_bots(game, options, settings, display.images(), display.fonts(), companions);
  GameRoot& root = *game.root;
  EventLoop& loop = game.services->loop();
  display.attach(game.stage.get());
  wire_lifecycle(display, root, game.services->audio(), options.device, trace);
  display.on_quit = [&root] { root.execute_native_application_exit(); };
  loop.set_pump_handler([&display] { (void)display.pump_events(); });
  loop.set_frame_handler([&game, &display] {
    run_frame(game);
    display.present();
  });
  const int status = play(options, script, game, loop, [&](const std::string& file) -> std::string {
    display.present();
    return display.save_png(file) ? std::string() : "cannot write " + file;
  });
  loop.set_frame_handler(nullptr);
  loop.set_pump_handler(nullptr);
  display.attach(nullptr);
  if (!write_window_placement(window_store, display.placement())) trace_line(trace, "Window placement not stored");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Boomgrid, a multiplayer bomb-arena game"};
  ClientOptions options;
  app.add_flag("--headless", options.headless, "run without a window");
  app.add_option("--script", options.script, "automation script to play (headless)");
  app.add_option("--web-root", options.web_root, "the game's web host root, e.g. http://127.0.0.1:8080/");
  app.add_option("--data-dir", options.data_dir, "folder of the settings store (default: the XDG data folder)");
  app.add_option("--assets", options.assets_dir, "folder of layouts, images and sounds");
  app.add_flag("--trace", options.trace, "print the debug trace to stderr");
  app.add_flag("--manual-clock", options.manual_clock, "virtual time: waits pass at once (headless)");
  app.add_flag("--fullscreen", options.fullscreen, "open the window fullscreen (F11 or Alt+Enter switch)");
  std::string window_size;
  app.add_option("--window-size", window_size, "the window's size in screen points, e.g. 1470x900")
      ->check([](const std::string& text) {
        return parse_window_size(text) ? std::string() : std::string("expected WxH, e.g. 1470x900");
      });
  app.add_flag("--device", options.device,
               "the window behaves as a phone: leaving it is going to the background (30 s exit, tap to resume)");
  app.add_option("--seed", options.seed, "seed of the game's random source")->each([&](const std::string&) {
    options.seed_given = true;
  });
  app.add_flag("--test-hooks", options.test_hooks,
               "let the script run the test hooks (change_grid_behind_its_back); for tests of the servers only");
  app.add_flag("--bot", options.bot, "a computer player plays: logs in as a guest and plays match after match");
  app.add_option("--bot-skill", options.bot_skill, "skill of the computer players, 1 (beginner) to 3")
      ->check(CLI::Range(1, 3));
  app.add_option("--room", options.room, "the room a --bot joins (or creates); without it a quick game");
  app.add_option("--bots", options.bots, "computer players joining the person's room (default 3 on the embedded default)")
      ->check(CLI::Range(0, 3));
  app.add_option("--replay", options.replay,
                 "watch a room's recording (boomgrid-roomd --record) as it was played, then print its digests");
  app.add_option("--bomb-fuse", options.bomb_fuse, "with --replay: the recorded match's bomb fuse in ms (default 2500)");
  app.add_option("--sudden-death-onset", options.sudden_death_onset,
                 "with --replay: the recorded match's sudden death onset in ms (default 120000)");
  app.add_option("--sudden-death-interval", options.sudden_death_interval,
                 "with --replay: the recorded match's time between two falling blocks in ms (default 300)");
  app.add_flag("--replay-instant", options.replay_instant, "with --replay: no screen, only the digests, at once");
  app.add_option("--replay-speed", options.replay_speed, "with --replay: recorded time per real time (0.25 to 16)")
      ->check(CLI::Range(replay::lowest_replay_speed, replay::highest_replay_speed));
  app.add_option("--replay-screenshots", options.replay_screenshots,
                 "with --replay: save PNGs into this folder as it goes and at its end, then stop");
  app.add_option("--replay-screenshot-every", options.replay_screenshot_every,
                 "with --replay-screenshots: ms of recorded time between two pictures (default 5000)")
      ->check(CLI::Range(int64_t{50}, int64_t{3600000}));
  app.set_version_flag("--version", std::string("boomgrid ") + BOOMGRID_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    std::cerr << "boomgrid: " << error.what() << " (see --help)\n";
    return 2;
  }
  if (!window_size.empty()) options.window_size = parse_window_size(window_size);
  if (!options.replay.empty()) return watch(options);
  std::optional<std::string> script;
  if (!options.script.empty()) {
    script = read_file(options.script);
    if (!script) return fail("cannot read the script " + options.script);
  }

  const Trace trace = stderr_trace(options.trace);
  std::optional<EmbeddedServices> embedded;
  std::string web_root = options.web_root;
  if (web_root.empty()) {
    embedded = start_embedded_default(options.data_dir, trace);
    web_root = embedded ? embedded->web_root : GameSettings{}.web_root;
  }
  GameSettings settings;
  if (auto error = game_settings(options, web_root, settings)) return fail(*error);
  const int companions = companion_count(options, embedded.has_value());
  return options.headless ? run_headless(options, script, settings, trace, companions)
                          : run_windowed(options, script, settings, trace, companions);
}
