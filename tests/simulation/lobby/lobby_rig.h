#pragma once
// Several games on one loop and one manual clock, against the real web
// service (in this process, on SQLite in a temporary folder) and room cores
// in memory (MemoryRoomServer) reached over real loopback TCP. Each game has
// its own stage; one headless display draws any of them for screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/platform/clock.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/event_loop.h"
#include "client/platform/http_client.h"
#include "client/platform/link_opener.h"
#include "client/platform/render/headless_display.h"
#include "client/platform/render/http_image_loader.h"
#include "client/platform/silent_audio.h"
#include "client/shell/game_root.h"
#include "server/web/service/web_service.h"
#include "tests/simulation/lobby/memory_room_server.h"

namespace boomgrid::lobby_testing {

struct RoomServerSetup {
  int64_t answer_delay_ms = 0;
  bool silent = false;
  int64_t idle_timeout_ms = MemoryRoomServer::default_idle_timeout_ms;
};

class LobbyRig {
 public:
  // `loop_options` lets a rig of many games wait less real time for the
  // loopback sockets, whose answers come from this very loop.
  explicit LobbyRig(const std::vector<RoomServerSetup>& servers, EventLoopOptions loop_options = {})
      : loop(clock, loop_options), http(loop), ads({}), analytics({}), symbols(&display.images(), &display.fonts()) {
    std::random_device seed;
    folder_ = std::filesystem::temp_directory_path() /
              ("boomgrid-lobby-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(folder_);
    if (auto error = symbols.load_folder(std::string(BOOMGRID_ASSETS_DIR) + "/layouts")) throw std::runtime_error(*error);
    for (const RoomServerSetup& server : servers)
      rooms.push_back(std::make_unique<MemoryRoomServer>(loop, server.answer_delay_ms, server.silent,
                                                         server.idle_timeout_ms));

    web::WebSettings settings = web::default_web_settings();
    settings.listen_host = "127.0.0.1";
    settings.listen_port = 0;
    settings.data_dir = (folder_ / "web").string();
    settings.worker_threads = 2;
    settings.log_requests = false;
    settings.room_status_timeout_ms = 200;
    for (const auto& server : rooms) settings.room_servers.push_back({"127.0.0.1", server->port()});
    service = std::make_unique<web::WebService>([](std::string_view) {});
    if (auto error = service->start(settings)) throw std::runtime_error(*error);
    loop.set_trace([this](std::string_view line) { loop_trace.emplace_back(line); });
    loop.set_frame_handler([this] {
      for (auto& game : games_) game->root->on_frame();
      if (after_frame) after_frame();
    });
  }

  ~LobbyRig() {
    if (std::getenv("BOOMGRID_LOBBY_TRACE") != nullptr)
      for (auto& game : games_)
        for (const std::string& line : game->trace) std::cerr << "  trace: " << line << "\n";
    if (std::getenv("BOOMGRID_LOBBY_TRACE") != nullptr)
      for (const std::string& line : loop_trace) std::cerr << "  loop: " << line << "\n";
    loop.set_frame_handler(nullptr);
    for (auto& game : games_) game->root.reset();
    service->stop();
    rooms.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  LobbyRig(const LobbyRig&) = delete;
  LobbyRig& operator=(const LobbyRig&) = delete;

  // The web service's SQLite file.
  [[nodiscard]] std::filesystem::path web_database() const { return folder_ / "web" / "boomgrid-web.sqlite3"; }
  [[nodiscard]] std::string web_root() const { return "http://127.0.0.1:" + std::to_string(service->port()) + "/"; }
  [[nodiscard]] std::string port_of(size_t server) const { return std::to_string(rooms.at(server)->port()); }

  // A game started and waiting on the start screen; games of the same
  // `data_name` share their data folder, as one player starting the game again.
  // On a first run the language dialog is answered with English unless the
  // test answers it.
  GameRoot& add_game(const std::string& data_name = {}, bool choose_language = true) {
    auto game = std::make_unique<Game>();
    game->stage = std::make_unique<Stage>(display.images(), load_remote_images ? &image_loader : nullptr,
                                          &display.fonts());
    Game* raw = game.get();
    const std::filesystem::path data =
        folder_ / (data_name.empty() ? "game" + std::to_string(games_.size()) : data_name);
    std::filesystem::create_directories(data);
    Platform platform{loop, clock, audio, http, links, ads, analytics,
                      [raw](std::string_view line) { raw->trace.emplace_back(line); }, game->stage.get(), true,
                      data.string(), {}};
    GameSettings settings;
    settings.web_root = web_root();
    settings.random_seed = 0x5eed + games_.size();
    game->root = std::make_unique<GameRoot>(std::move(platform), symbols, settings);
    GameRoot& root = *game->root;
    games_.push_back(std::move(game));
    root.start();
    EXPECT_TRUE(wait([&] { return root.current_screen() == Screen::start_screen; }, 60000));
    // A first run asks for the language; English, as a new player would pick.
    if (choose_language && shown(root, "button_lan_english")) {
      tap(root, "button_lan_english");
      EXPECT_TRUE(wait([&] { return root.current_screen() == Screen::start_screen && !shown(root, "button_lan_english"); }));
    }
    return root;
  }

  // From the start screen into the lobby as a guest of this name, the way
  // the login screen's game choice leads there.
  bool enter_lobby(GameRoot& game, std::string user_name, double user_id, bool quick_join = false) {
    game.start_game_button_pressed();
    if (!wait([&] { return game.current_screen() == Screen::login_screen; })) return false;
    game.account.my_user_name = std::move(user_name);
    game.account.user_id = user_id;
    game.kit.lobbex_set_quick_room_join(quick_join);
    game.return_to_room_setup();
    return wait([&] { return game.current_screen() == Screen::room_list; });
  }

  // Runs the loop until `done` holds; false after `limit_ms` of the loop's clock.
  bool wait(const std::function<bool()>& done, int64_t limit_ms = 20000) { return loop.run_until(done, limit_ms); }
  // A complete poll: every server asked and the list shown.
  bool wait_poll(GameRoot& game, int64_t limit_ms = 20000) {
    return wait([&] { return poll_complete(game); }, limit_ms);
  }
  [[nodiscard]] static bool poll_complete(const GameRoot& game) {
    const DisplayPtr button = game.rooms.lx_create_room_button.lock();
    return !game.kit.collecting_room_data_flag &&
           game.rooms.lx_dynamic2_server_list_array_id_loop >= game.rooms.lx_dynamic2_server_list_array.size() &&
           button && button->visible;
  }

  [[nodiscard]] const std::vector<std::string>& trace_of(const GameRoot& root) const {
    for (const auto& game : games_)
      if (game->root.get() == &root) return game->trace;
    throw std::logic_error("not a game of this rig");
  }
  [[nodiscard]] bool traced(const GameRoot& root, std::string_view part) const {
    for (const std::string& line : trace_of(root))
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // Taps the centre of a shown object of this game's stage, as a player would.
  bool tap(GameRoot& game, std::string_view path) {
    DisplayObject* object = game.stage().root().find_path(path, true);
    if (object == nullptr || !object->shown()) return false;
    const Rect b = object->bounds_in_stage();
    const Point centre{b.x + b.w / 2, b.y + b.h / 2};
    game.stage().touch_begin(next_touch_, centre);
    game.stage().touch_end(next_touch_, centre);
    ++next_touch_;
    loop.run_ready();
    return true;
  }
  [[nodiscard]] static std::string text_of(GameRoot& game, std::string_view path) {
    auto* field = dynamic_cast<TextField*>(game.stage().root().find_path(path, true));
    return field != nullptr ? field->text() : "<none>";
  }
  [[nodiscard]] static bool shown(GameRoot& game, std::string_view path) {
    DisplayObject* object = game.stage().root().find_path(path, true);
    return object != nullptr && object->shown();
  }
  // What a player reads at a point of the stage: the text of the last-drawn
  // shown object there, when that is a text field; "" when a picture, a
  // shape or nothing covers the point.
  [[nodiscard]] static std::string text_read_at(GameRoot& game, Point point) {
    const DisplayObject* top = nullptr;
    std::function<void(const DisplayObject&)> visit = [&](const DisplayObject& object) {
      if (!object.shown()) return;
      if (object.hit_self(object.stage_to_local(point))) top = &object;
      for (const DisplayPtr& child : object.children()) visit(*child);
    };
    visit(game.stage().root());
    auto* field = dynamic_cast<const TextField*>(top);
    return field != nullptr ? field->text() : std::string();
  }
  // The centre of an object's drawing on the stage.
  [[nodiscard]] static Point centre_of(GameRoot& game, std::string_view path) {
    DisplayObject* object = game.stage().root().find_path(path);
    if (object == nullptr) return {-1, -1};
    const Rect b = object->bounds_in_stage();
    return {b.x + b.w / 2, b.y + b.h / 2};
  }

  // Draws the game's stage into <screenshots>/<name>.png.
  bool screenshot(GameRoot& game, const std::string& name) {
    display.render(game.stage());
    std::filesystem::create_directories(BOOMGRID_SCREENSHOTS);
    return display.save_png(std::string(BOOMGRID_SCREENSHOTS) + "/" + name + ".png");
  }

  ManualClock clock{1'000'000};
  EventLoop loop;
  HttpClient http;
  SilentAudio audio;
  RecordingLinkOpener links;
  TraceAds ads;
  TraceAnalytics analytics;
  HeadlessDisplay display;
  // Runs after every frame of the games: players of a test's own (bots) act here.
  std::function<void()> after_frame;
  // Games added after this is set fetch pictures from their addresses.
  bool load_remote_images = false;
  HttpImageLoader image_loader{display.images(), http};
  SymbolLibrary symbols;
  std::vector<std::unique_ptr<MemoryRoomServer>> rooms;
  std::unique_ptr<web::WebService> service;
  std::vector<std::string> loop_trace;

 private:
  struct Game {
    std::unique_ptr<Stage> stage;
    std::vector<std::string> trace;
    std::unique_ptr<GameRoot> root;
  };
  std::filesystem::path folder_;
  std::vector<std::unique_ptr<Game>> games_;
  int next_touch_ = 1;
};

}  // namespace boomgrid::lobby_testing
