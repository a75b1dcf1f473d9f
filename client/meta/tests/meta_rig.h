/*
 * Lets a test drive Meta one step at a time and read back what it asked of its host. A web call
 * made by Meta waits in RigHost's queue until the test takes it, checks its fields and runs its
 * answer, which hands control back to Meta; answers can therefore be delayed or reordered at will.
 * Other host calls change plain fields or append to logs. MetaRig builds Meta last, over the
 * services, stage, platform and host, and links the host to the stage and the symbol library once
 * Meta exists, so Meta's constructor runs without either link.
 */
#pragma once
// One Meta group on headless platform services and a manual clock, with a
// MetaHost of the test's own: a screen that is a plain display tree, a web
// service whose calls are recorded and answered by the test, texts that are
// their keys, and a settings store in memory.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/meta/house_ads_analytics.h"
#include "client/meta/meta.h"
#include "client/platform/display/renderer.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/platform_services.h"
#include "client/platform/tests/temp_dir.h"

namespace boomgrid::testing {

// One recorded request with the continuation to run for its reply. RigHost fills it by position,
// so the order of the members matters.
struct WebCall {
  std::string function;
  FormFields fields;
  std::function<void(const FormFields&)> answer;
};

// No pictures: the tests read the display tree, not its drawing.
class NoImages final : public ImageCatalog {
 public:
  ImageInfo info(const std::string&) override { return {}; }
  bool add_encoded(const std::string&, const std::string&) override { return false; }
};

// State that Meta reads is set directly by the test, and what Meta does to its host is left in the
// fields and logs below.
class RigHost final : public MetaHost {
 public:
  double user_id = 17;
  std::string language = "English";
  double coin = 0;
  int level = 1;
  bool session_open = true;
  bool sound = true;
  bool music = true;
  DisplayPtr screen = std::make_shared<DisplayObject>("screen");
  // Not owned, and null until the body of MetaRig's constructor runs; stage() dereferences it
  // unchecked.
  Stage* stage_ = nullptr;
  std::deque<WebCall> calls;
  std::vector<std::string> popups;
  std::vector<std::string> sounds;
  std::vector<std::string> music_log;
  // The transparent comparison lets a string_view key be looked up without building a string.
  std::map<std::string, std::string, std::less<>> store;
  // One entry per hand-over, so a test can check how often a list was passed on as well as what it
  // held.
  std::vector<std::vector<OwnedPowerup>> handed_powerups;
  int user_details_refreshes = 0;
  bool loading_shown = false;
  int rooms_left = 0;
  bool exited = false;
  // Returns the lower bound by default, which makes random choices repeatable; a test may put its
  // own function here.
  std::function<int64_t(int64_t, int64_t)> random = [](int64_t low, int64_t) { return low; };
  std::function<DisplayPtr(std::string_view, std::string)> symbols;

  double meta_user_id() const override { return user_id; }
  double meta_coin() const override { return coin; }
  int meta_level() const override { return level; }
  void change_my_local_coin(double balance) override { coin = balance; }
  bool meta_web_call(std::string_view function, FormFields fields,
                     std::function<void(const FormFields&)> answer) override {
    // With the session closed, a call is refused and leaves nothing in the queue, except for the
    // two highscore lists, which are recorded either way.
    if (!session_open && function != "get_daily_highscores" && function != "get_alltime_highscores") return false;
    calls.push_back({std::string(function), std::move(fields), std::move(answer)});
    return true;
  }
  bool meta_web_session_open() const override { return session_open; }
  std::string meta_web_root() const override { return "http://web.test/"; }
  std::string meta_language() const override { return language; }
  DisplayObject* find_on_screen(std::string_view name) const override { return screen->find(name); }
  DisplayPtr meta_create_symbol(std::string_view symbol, std::string instance_name) const override {
    // An empty factory yields null instead of throwing; MetaRig fills it from the symbol library.
    return symbols ? symbols(symbol, std::move(instance_name)) : nullptr;
  }
  Stage& stage() override { return *stage_; }
  DisplayObject* match_scene = nullptr;
  DisplayObject* meta_match_scene() override { return match_scene; }
  DisplayObject* meta_lobby_panel() override { return screen->find("gui_lobby_panel"); }
  DisplayObject* meta_room_list_box() override { return screen->find("lx_room_box"); }
  // The brackets mark a text that went through the language lookup: the key "my_powerups" gives
  // "<my_powerups>", while a text passed on as received has none.
  std::string return_lang_txt(std::string_view key) const override { return "<" + std::string(key) + ">"; }
  void pop_error(std::string_view text) override { popups.emplace_back(text); }
  void meta_play_sound(std::string_view sound_name) override { sounds.emplace_back(sound_name); }
  void meta_stop_music() override { music_log.emplace_back("stop"); }
  void meta_start_music(std::string_view name, double volume) override {
    // std::to_string writes six decimals, so a volume of 0.5 is logged as "0.500000".
    music_log.push_back("start " + std::string(name) + " " + std::to_string(volume));
  }
  void meta_start_last_music() override { music_log.emplace_back("start last"); }
  bool meta_sound_enabled() const override { return sound; }
  bool meta_music_enabled() const override { return music; }
  void meta_set_sound_enabled(bool on) override { sound = on; }
  void meta_set_music_enabled(bool on) override { music = on; }
  std::optional<std::string> read_quaxel_shared(std::string_view key) const override {
    auto it = store.find(key);
    // A key never written gives nullopt, which differs from a key stored with an empty value.
    if (it == store.end()) return std::nullopt;
    return it->second;
  }
  void write_quaxel_shared(std::string_view key, std::string_view value) override {
    store[std::string(key)] = std::string(value);
  }
  int64_t meta_random_int(int64_t low, int64_t high) override { return random(low, high); }
  void generate_txt_user_details_info() override { ++user_details_refreshes; }
  void show_login_loading(bool shown) override { loading_shown = shown; }
  void return_to_room_setup() override { ++rooms_left; }
  void execute_native_application_exit() override { exited = true; }
  void set_my_powerup_effects(const std::vector<OwnedPowerup>& list) override { handed_powerups.push_back(list); }

  // The oldest call not yet answered; fails the test when there is none.
  WebCall take_call() {
    // The expectation is not fatal, so the test goes on with a blank call; running its empty
    // answer would throw std::bad_function_call.
    EXPECT_FALSE(calls.empty());
    if (calls.empty()) return {};
    WebCall call = std::move(calls.front());
    // The call leaves the queue before its answer runs, so a request made by that answer can be
    // taken next.
    calls.pop_front();
    return call;
  }
};

class MetaRig {
 public:
  // Members are initialised in the order they are declared, not as listed here: the folder must
  // exist before the services, and the banner layer before the analytics that reads it. The
  // lambdas keep this pointer, so the rig must stay at one address.
  explicit MetaRig(MetaSettings settings = {})
      : services(make_headless_services(options(dir))),
        stage(images, nullptr, nullptr),
        platform(services->platform(&stage)),
        house(services->clock(), (dir.path() / kAnalyticsFileName).string(),
              {.layer = [this] { return banner_layer.get(); }, .message = [] { return "Play Boomgrid!"; },
               .marker = [] { return "AD"; }},
              [this](std::string_view line) { traces.emplace_back(line); }),
        meta(platform, host, house, std::move(settings)) {
    platform.trace = [this](std::string_view line) { traces.emplace_back(line); };
    host.stage_ = &stage;
    // A constructor cannot use the fatal ASSERT macros, so a layout folder that fails to load is
    // reported here and the test still runs.
    EXPECT_EQ(library.load_folder(BOOMGRID_ASSETS_DIR "/layouts"), std::nullopt);
    host.symbols = [this](std::string_view symbol, std::string name) { return library.create(symbol, std::move(name)); };
  }

  static ServiceOptions options(const TempDir& folder) {
    ServiceOptions o;
    o.manual_clock = true;
    o.data_dir = folder.path();
    return o;
  }
  // A lobby scene: the widget panel with the kit's room list box in it.
  DisplayObject& make_lobby() {
    auto panel = std::make_shared<DisplayObject>("gui_lobby_panel");
    panel->add_child(std::make_shared<DisplayObject>("lx_room_box"));
    host.screen->add_child(panel);
    return *panel;
  }
  // The dereference relies on options() having asked for a manual clock.
  [[nodiscard]] ManualClock& clock() { return *services->manual_clock(); }
  // The lines of the events file, parsed.
  [[nodiscard]] std::vector<nlohmann::json> events() const;

  TempDir dir;
  NoImages images;
  SymbolLibrary library;
  // Shared by the platform's trace and the analytics' trace. It is declared ahead of both, so it
  // outlives them on destruction.
  std::vector<std::string> traces;
  std::unique_ptr<PlatformServices> services;
  Stage stage;
  Platform platform;
  DisplayPtr banner_layer = std::make_shared<DisplayObject>("banner_layer");
  HouseAdsAnalytics house;
  RigHost host;
  Meta meta;
};

}  // namespace boomgrid::testing
