// boomgrid: the game client. With a window by default; --headless runs it
// without one, and --script drives it line by line the way a player would
// (in a window too, which is how the window is checked under Xvfb).
//   boomgrid [--web-root URL] [--data-dir DIR] [--trace]
//   boomgrid --headless --script FILE [--web-root URL] [--data-dir DIR] [--trace] [--manual-clock]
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

#include "client/embedded_default.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/platform_services.h"
#include "client/platform/render/headless_display.h"
#include "client/platform/render/http_image_loader.h"
#include "client/platform/render/window_display.h"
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
};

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
};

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

// Plays the script if there is one, else runs until the application ends.
int play(const ClientOptions& options, const std::optional<std::string>& script, GameRoot& root, EventLoop& loop,
         std::function<std::string(const std::string&)> screenshot) {
  root.start();
  if (!script) {
    loop.run();
    return 0;
  }
  automation::RunnerHooks hooks;
  hooks.screenshot = std::move(screenshot);
  automation::Runner runner(root, loop, std::cout, hooks);
  const automation::RunResult result = runner.run_text(*script);
  if (!result.ok) return fail(options.script + ": " + result.failure);
  return 0;
}

int run_headless(const ClientOptions& options, const std::optional<std::string>& script, const GameSettings& settings,
                 const Trace& trace) {
  // The display outlives the game, whose stage and pictures it holds.
  HeadlessDisplay display(HeadlessOptions{options.assets_dir + "/images", {}, 1, trace});
  Game game;
  game.services = make_headless_services(service_options(options, trace));
  if (auto error = build_game(game, options, settings, display.images(), display.fonts())) return fail(*error);
  EventLoop& loop = game.services->loop();
  GameRoot& root = *game.root;
  loop.set_frame_handler([&root] { root.on_frame(); });
  const int status = play(options, script, root, loop, [&](const std::string& file) -> std::string {
    display.render(*game.stage);
    return display.save_png(file) ? std::string() : "cannot write " + file;
  });
  loop.set_frame_handler(nullptr);
  return status;
}

int run_windowed(const ClientOptions& options, const std::optional<std::string>& script, const GameSettings& settings,
                 const Trace& trace) {
  WindowOptions window;
  window.images_dir = options.assets_dir + "/images";
  window.trace = trace;
  auto opened = WindowDisplay::open(window);
  if (!opened.display) return fail("cannot open a window: " + opened.error + " (try --headless)");
  WindowDisplay& display = *opened.display;
  Game game;
  game.services = make_sdl_services(service_options(options, trace));
  if (auto error = build_game(game, options, settings, display.images(), display.fonts())) return fail(*error);
  GameRoot& root = *game.root;
  EventLoop& loop = game.services->loop();
  display.attach(game.stage.get());
  display.on_deactivate = [&root] { root.application_deactivate_handler(); };
  display.on_activate = [&root] { root.application_activate_handler(); };
  display.on_quit = [&root] { root.execute_native_application_exit(); };
  loop.set_pump_handler([&display] { (void)display.pump_events(); });
  loop.set_frame_handler([&root, &display] {
    root.on_frame();
    display.present();
  });
  const int status = play(options, script, root, loop, [&](const std::string& file) -> std::string {
    display.present();
    return display.save_png(file) ? std::string() : "cannot write " + file;
  });
  loop.set_frame_handler(nullptr);
  loop.set_pump_handler(nullptr);
  display.attach(nullptr);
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
  app.add_option("--seed", options.seed, "seed of the game's random source")->each([&](const std::string&) {
    options.seed_given = true;
  });
  app.set_version_flag("--version", std::string("boomgrid ") + BOOMGRID_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    std::cerr << "boomgrid: " << error.what() << " (see --help)\n";
    return 2;
  }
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
  return options.headless ? run_headless(options, script, settings, trace)
                          : run_windowed(options, script, settings, trace);
}
