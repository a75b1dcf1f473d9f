// bot_rooms: the computer players of the load test. One process, one event
// loop on the real clock, ROOMS rooms of four bots each: every bot is a whole
// headless game (its own GameRoot, stage and data folder) with its own
// brain, playing against the web service and room servers that WEB_ROOT
// names. Every bot takes a quick game, one after the other, so each room
// fills before the next is made (several processes at once mix a little);
// a room's creator starts 20 s after its second player came in.
//
// After --warmup seconds it measures --seconds more and prints one line:
//   bot_rooms bots=N seconds=S cpu_s=C cpu_per_bot_pct=P frames_per_s=F in_match=M
// (the process's own user+system CPU over the measured time; the loop's
// frames per second, 20 while it keeps up; the bots on the match screen).
#include <CLI/CLI.hpp>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/bot/bot_player.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/platform_services.h"
#include "client/platform/render/headless_display.h"
#include "client/shell/game_root.h"
#include "common/installed_paths.h"

namespace {

using namespace boomgrid;

struct Options {
  std::string web_root = "http://127.0.0.1:8080/";
  int rooms = 25;
  int first_room = 0;
  int skill = 2;
  uint64_t seed = 1;
  double warmup_s = 20;
  double seconds = 60;
  int stagger_ms = 40;
  std::string data_dir = "/tmp/boomgrid-bot-rooms";
  std::string assets_dir = installed_assets_dir();
  bool trace_first = false;
};

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Bot {
  std::unique_ptr<Stage> stage;
  std::unique_ptr<GameRoot> root;
  std::unique_ptr<bot::BotPlayer> player;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"bot_rooms: rooms of four computer players for the load test"};
  app.add_option("--web-root", options.web_root);
  app.add_option("--rooms", options.rooms);
  app.add_option("--first-room", options.first_room, "number of this process's first room (data folders)");
  app.add_option("--skill", options.skill);
  app.add_option("--seed", options.seed);
  app.add_option("--warmup", options.warmup_s);
  app.add_option("--seconds", options.seconds);
  app.add_option("--stagger-ms", options.stagger_ms, "real time between two bots' starts");
  app.add_option("--data-dir", options.data_dir);
  app.add_option("--assets", options.assets_dir);
  app.add_flag("--trace-first", options.trace_first, "the first bot's trace on stderr");
  CLI11_PARSE(app, argc, argv);

  ServiceOptions service_options;
  service_options.data_dir = options.data_dir;
  auto services = make_headless_services(service_options);
  HeadlessDisplay display(HeadlessOptions{options.assets_dir + "/images", {}, 1, {}});
  SymbolLibrary symbols(&display.images(), &display.fonts());
  if (auto error = symbols.load_folder(options.assets_dir + "/layouts")) {
    std::fprintf(stderr, "bot_rooms: layouts: %s\n", error->c_str());
    return 1;
  }
  EventLoop& loop = services->loop();
  std::vector<std::unique_ptr<Bot>> bots;
  const int total = options.rooms * 4;
  loop.set_frame_handler([&] {
    for (auto& bot : bots) {
      bot->root->on_frame();
      bot->player->on_frame();
    }
  });

  auto add_bot = [&](int index) {
    const int room = options.first_room + index / 4;
    auto bot = std::make_unique<Bot>();
    bot->stage = std::make_unique<Stage>(display.images(), nullptr, &display.fonts());
    Platform platform = services->platform(bot->stage.get());
    if (index == 0 && options.trace_first) platform.trace = [](std::string_view line) { std::fprintf(stderr, "bot0: %.*s\n", int(line.size()), line.data()); };
    platform.data_dir = (std::filesystem::path(options.data_dir) / ("bot" + std::to_string(room) + "_" +
                                                                     std::to_string(index % 4)))
                            .string();
    std::filesystem::create_directories(platform.data_dir);
    GameSettings settings;
    settings.web_root = options.web_root;
    settings.random_seed = options.seed * 1000 + static_cast<uint64_t>(room * 4 + index % 4);
    bot->root = std::make_unique<GameRoot>(std::move(platform), symbols, settings);
    bot::BotPlayerOptions brain;
    brain.skill = options.skill;
    brain.seed = settings.random_seed;
    brain.start_as_creator_after_ms = 20000;
    bot->player = std::make_unique<bot::BotPlayer>(*bot->root, brain);
    bot->root->start();
    bots.push_back(std::move(bot));
  };

  for (int index = 0; index < total; ++index) {
    add_bot(index);
    loop.run_for(options.stagger_ms);
  }

  loop.run_for(static_cast<int64_t>(options.warmup_s * 1000));
  const double cpu_before = cpu_seconds();
  const uint64_t frames_before = loop.frame_count();
  const auto wall_before = std::chrono::steady_clock::now();
  loop.run_for(static_cast<int64_t>(options.seconds * 1000));
  const double cpu = cpu_seconds() - cpu_before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
  const double fps = static_cast<double>(loop.frame_count() - frames_before) / wall;
  int in_match = 0;
  std::map<int, int> on_screen;
  for (auto& bot : bots) {
    in_match += bot->root->current_screen() == Screen::match ? 1 : 0;
    ++on_screen[static_cast<int>(bot->root->current_screen())];
  }
  std::string screens;
  for (const auto& [screen, count] : on_screen) screens += " " + std::to_string(screen) + ":" + std::to_string(count);
  std::fprintf(stderr, "bot_rooms screens (number:bots)%s\n", screens.c_str());
  std::printf("bot_rooms bots=%d seconds=%.1f cpu_s=%.2f cpu_per_bot_pct=%.3f frames_per_s=%.1f in_match=%d\n",
              total, wall, cpu, 100.0 * cpu / wall / total, fps, in_match);
  loop.set_frame_handler(nullptr);
  return 0;
}
