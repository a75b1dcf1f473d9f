#pragma once
// One GameRoot on a manual clock with silent audio and a stage that draws
// nothing, as a test drives it: frames and timers run in virtual time, HTTP
// goes over real loopback to whatever the test serves.
#include <arpa/inet.h>
#include <httplib.h>

#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/platform/display/renderer.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/event_loop.h"
#include "client/platform/http_client.h"
#include "client/platform/link_opener.h"
#include "client/platform/silent_audio.h"
#include "client/platform/tests/temp_dir.h"
#include "client/shell/game_root.h"
#include "client/web/zelmo_api.h"
#include "common/form_fields.h"
#include "common/percent_codec.h"
#include "common/request_signature.h"

namespace boomgrid::testing {

// Pictures have no size here: the flow does not depend on them.
class NoImages final : public ImageCatalog {
 public:
  ImageInfo info(const std::string&) override { return {}; }
  bool add_encoded(const std::string&, const std::string&) override { return false; }
};

inline const SymbolLibrary& shell_symbols() {
  static const SymbolLibrary library = [] {
    SymbolLibrary loaded;
    if (auto error = loaded.load_folder(std::string(BOOMGRID_ASSETS_DIR) + "/layouts")) throw std::runtime_error(*error);
    return loaded;
  }();
  return library;
}

// Texts as the language service sends them: percent-encoded once for the
// text, once more by the form encoding.
inline std::string language_answer(const std::vector<std::pair<std::string, std::string>>& texts) {
  FormFields fields;
  for (const auto& [key, text] : texts) fields.set(key, percent_encode(text));
  return encode_form(fields);
}

// A small language service on its own thread: the list, then each language.
class LanguageService {
 public:
  LanguageService() {
    server_.Get("/swflang/lang.php", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string lang = request.has_param("lang") ? request.get_param_value("lang") : "";
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(lang.empty() ? "<list>" : lang);
      }
      if (failing_language_answers_ > 0) {
        --failing_language_answers_;
        response.status = 503;
        return;
      }
      response.set_content(answer_for(lang), "text/plain");
    });
    server_.Get("/geoip.php", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("de", "text/plain");
    });
    // The start screen asks for the client configuration and stays covered
    // until it comes; the server status comes along.
    server_.Post("/dbfunc2.php", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string secret = lobbex_generate_fashfosh(default_signing_inputs());
      const std::string func = request.has_param("func") ? request.get_param_value("func") : "";
      const std::string body = func == "get_client_config"
                                   ? "ok=1&cck_count=2&cck_0=client_app_min_version&ccv_0=8"
                                     "&cck_1=client_bonus_pack_drop_array&ccv_1=%5B%5B%22none%22%2C1%5D%5D"
                                   : "ok=1&player_count=0&room_count=0";
      const bool unsigned_answer = func == "get_client_config" && unsigned_config_answers_ > 0;
      if (unsigned_answer) --unsigned_config_answers_;
      response.set_content(unsigned_answer ? body : sign_answer(secret, body), "application/x-www-form-urlencoded");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LanguageService() {
    server_.stop();
    thread_.join();
  }
  LanguageService(const LanguageService&) = delete;
  LanguageService& operator=(const LanguageService&) = delete;

  [[nodiscard]] std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // The next n language requests fail (503); the next n configuration answers come unsigned.
  void fail_language_answers(int n) { failing_language_answers_ = n; }
  void send_unsigned_config_answers(int n) { unsigned_config_answers_ = n; }
  [[nodiscard]] std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  static std::string answer_for(const std::string& lang) {
    if (lang.empty()) return "langcnt=2&lang1=English&lang2=German";
    if (lang == "English")
      return language_answer({{"start_game_1", "Start"}, {"start_game_2", "game"}, {"exit", "Exit"},
                              {"credits", "Credits"}, {"more_cool_games", "More games"}, {"done", "OK"},
                              {"tap_to_resume", "Tap to resume"}, {"language", "Language"},
                              {"ping_warning", "Your ping is high"}, {"percent", "100% + more"}});
    return language_answer({{"start_game_1", "Spiel"}, {"start_game_2", "starten"}, {"exit", "Beenden"},
                            {"credits", "Mitwirkende"}, {"more_cool_games", "Mehr Spiele"}, {"done", "OK"},
                            {"tap_to_resume", "Tippen zum Fortsetzen"}, {"language", "Sprache"},
                            {"ping_warning", "Dein Ping ist hoch"}, {"percent", "100% + mehr"}});
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::atomic<int> failing_language_answers_{0};
  std::atomic<int> unsigned_config_answers_{0};
};

// A web root where nothing listens: a port bound for a moment and closed
// again, so connections are refused at once.
inline std::string unreachable_root() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 9;  // discard: refused on any test machine if the probe fails
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

class ShellHarness {
 public:
  // With a catalog and metrics (a headless display's), the stage can be drawn.
  ShellHarness(const std::filesystem::path& data_dir, std::string web_root, ImageCatalog* images = nullptr,
               TextMetrics* metrics = nullptr, const SymbolLibrary* symbols = nullptr)
      : loop_(clock_),
        http_(loop_),
        ads_({}),
        analytics_({}),
        stage_(images != nullptr ? *images : no_images_, nullptr, metrics) {
    audio_.add_sound("main_music");
    audio_.add_sound("lite_music");
    audio_.add_sound("sfx_klik");
    Platform platform{loop_, clock_, audio_, http_, links_, ads_, analytics_,
                      [this](std::string_view line) { trace_.emplace_back(line); }, &stage_, true,
                      data_dir.string(), {}};
    GameSettings settings;
    settings.web_root = std::move(web_root);
    root_ = std::make_unique<GameRoot>(std::move(platform), symbols != nullptr ? *symbols : shell_symbols(), settings);
    loop_.set_frame_handler([this] { root_->on_frame(); });
  }
  ~ShellHarness() {
    loop_.set_frame_handler(nullptr);
    root_.reset();
  }

  GameRoot& game() { return *root_; }
  EventLoop& loop() { return loop_; }
  Stage& stage() { return stage_; }
  SilentAudio& audio() { return audio_; }
  const std::vector<std::string>& trace() const { return trace_; }

  void start() { root_->start(); }
  // Runs n frame ticks of virtual time.
  void frames(int n) { loop_.run_for(50LL * n); }
  bool wait_screen(Screen screen, int64_t limit_ms = 10000) {
    return loop_.run_until([&] { return root_->current_screen() == screen; }, limit_ms);
  }
  // Taps the centre of a shown object, as a player would. On the start
  // screen that waits until the configuration has arrived, as a player must.
  bool tap(const std::string& path) {
    loop_.run_until([this] { return !shown("gui_client_config_loader"); }, 5000);
    DisplayObject* object = stage_.root().find_path(path, true);
    if (object == nullptr || !object->shown()) return false;
    const Rect b = object->bounds_in_stage();
    const Point centre{b.x + b.w / 2, b.y + b.h / 2};
    stage_.touch_begin(next_touch_, centre);
    stage_.touch_end(next_touch_, centre);
    ++next_touch_;
    return true;
  }
  bool shown(const std::string& path) {
    DisplayObject* object = stage_.root().find_path(path, true);
    return object != nullptr && object->shown();
  }
  std::string text_of(const std::string& path) {
    auto* field = dynamic_cast<TextField*>(stage_.root().find_path(path, true));
    return field != nullptr ? field->text() : "<none>";
  }
  void key(int code) { stage_.key_down(KeyEvent{code, ""}); }
  // Starts and taps through to the login screen in English, as a first-run
  // player does; false where a step fails.
  [[nodiscard]] bool start_to_login_screen_in_english() {
    start();
    return wait_screen(Screen::start_screen, 20000) && tap("button_lan_english") && tap("button_start_game") &&
           root_->current_screen() == Screen::login_screen;
  }
  int count_named(const std::string& name) { return count(stage_.root(), name); }

 private:
  static int count(const DisplayObject& object, const std::string& name) {
    int n = 0;
    for (const auto& child : object.children()) n += (child->name == name ? 1 : 0) + count(*child, name);
    return n;
  }

  ManualClock clock_;
  EventLoop loop_;
  HttpClient http_;
  SilentAudio audio_;
  RecordingLinkOpener links_;
  TraceAds ads_;
  TraceAnalytics analytics_;
  NoImages no_images_;
  Stage stage_;
  std::vector<std::string> trace_;
  std::unique_ptr<GameRoot> root_;
  int next_touch_ = 1;
};

}  // namespace boomgrid::testing
