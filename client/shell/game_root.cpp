/*
 * Sets up the game's shell on a platform, a symbol library and settings, then drives it frame by
 * frame. Construction wires the long-lived parts together, stacks the display layers, hooks up the
 * keys and registers named fields; start opens the first screen once, and each later frame moves
 * the screen sequence by at most one position before ticking the stage. The lookup helpers work on
 * the first child of the screen layer and give null or do nothing when it is empty. The named
 * fields let tools such as the automation runner read live state as text.
 */
#include "client/shell/game_root.h"

#include "client/platform/display/symbol_library.h"

namespace boomgrid {
namespace {

// Without a data folder the events have nowhere to go; the layer traces that.
std::string analytics_file(const std::string& data_dir) {
  return data_dir.empty() ? std::string() : data_dir + "/" + std::string(kAnalyticsFileName);
}

MetaSettings meta_settings(const GameSettings& game) {
  MetaSettings settings;
  settings.more_games_url = game.more_games_url;
  settings.url_android_play_market = game.url_android_play_market;
  return settings;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order listed here, so one
// that is handed to another, such as kit to rooms or the house ads to meta, must be declared
// first. The platform parameter has been moved from, so the later initialisers use platform_.
// Several parts receive *this while it is still being built.
GameRoot::GameRoot(Platform platform, const SymbolLibrary& symbols, GameSettings settings)
    : platform_(std::move(platform)),
      symbols_(symbols),
      settings_(std::move(settings)),
      random_(settings_.random_seed),
      languages(platform_.http, platform_.trace, *this),
      account(platform_.trace),
      kit(platform_, fields_, *this, *this),
      rooms(platform_, fields_, kit, *this, *this),
      house_ads_(platform_.clock, analytics_file(platform_.data_dir), house_banner_parts(*this), platform_.trace),
      meta(platform_, *this, house_ads_, meta_settings(settings_)),
      http_poster_(platform_.http) {
  // Normalised once here, so a path can be appended without checking for the slash.
  settings_.web_root = with_trailing_slash(settings_.web_root);
  build_layers();
  stage().on_key_down = guarded_callback([this](const KeyEvent& key) { key_down_handler(key); });
  stage().on_key_up = guarded_callback([this](const KeyEvent& key) { key_up_handler(key); });
  register_shell_fields();
  register_match_fields();
  check_received_match_variables();
}

// The key handlers capture this object, and so do callbacks set on screen objects, such as the
// buttons of the character panel. They are detached from the stage here, and the timer cancelled,
// while the members they use still exist.
GameRoot::~GameRoot() {
  run.deactivate_timer.cancel();
  stage().on_key_down = nullptr;
  stage().on_key_up = nullptr;
  stage().root().remove_all_children();
}

void GameRoot::build_layers() {
  DisplayObject& root = stage().root();
  screen_layer_ = std::make_shared<DisplayObject>("screen_layer");
  popup_layer_ = std::make_shared<DisplayObject>("popup_layer");
  overlay_layer_ = std::make_shared<DisplayObject>("overlay_layer");
  // The order of adding is the stacking order: popups lie over the screen, and overlays lie over
  // both.
  root.add_child(screen_layer_);
  root.add_child(popup_layer_);
  root.add_child(overlay_layer_);
}

void GameRoot::start() {
  if (started_) return;
  // Set before the first screen opens, so a call to start from within that work returns at once.
  started_ = true;
  go_to(Screen::preload, false);
  // The symbol library and the art are loaded before GameRoot exists, so the
  // application content is complete as soon as preload has opened the store.
  quaxel_preloadcomplete();
}

// Idle until start has run and again once the application has ended.
void GameRoot::on_frame() {
  if (run.application_ended || !started_) return;
  if (playing_) {
    const ScreenPosition next = next_position(position_);
    // A position that follows itself is a resting point: the sequence stops there without entering
    // the same position again. Otherwise it takes one step per frame.
    if (next == position_) {
      playing_ = false;
    } else {
      go_to_position(next, true);
    }
  }
  // Ticked after the move, so content placed by this frame's step gets its first tick in the same
  // frame.
  stage().tick();
}

// The current screen is the layer's first child; with no screen in place the result is null, which
// callers must expect.
DisplayObject* GameRoot::screen_content() const {
  if (!screen_layer_ || screen_layer_->num_children() == 0) return nullptr;
  return screen_layer_->child_at(0);
}

DisplayObject* GameRoot::find_on_screen(std::string_view name) const {
  DisplayObject* content = screen_content();
  return content != nullptr ? content->find(name) : nullptr;
}

// A missing symbol is traced and comes back as null, so callers have to check before using it.
DisplayPtr GameRoot::create_symbol(std::string_view symbol, std::string instance_name) const {
  DisplayPtr object = symbols_.create(symbol, std::move(instance_name));
  if (!object) trace("Missing symbol in the layouts: " + std::string(symbol));
  return object;
}

void GameRoot::hide_on_screen(std::string_view path) {
  DisplayObject* content = screen_content();
  if (content == nullptr) return;
  if (DisplayObject* object = content->find_path(path)) object->visible = false;
}

// Both ends are included. The swap is needed because the distribution is undefined for a low end
// above the high one; random_int(5, 2) draws from 2 to 5. The engine is seeded from the settings
// and shared with random_fraction, so one extra draw anywhere shifts the results that follow.
int64_t GameRoot::random_int(int64_t low, int64_t high) {
  if (high < low) std::swap(low, high);
  return std::uniform_int_distribution<int64_t>(low, high)(random_);
}

// The result can be 0 but is meant to stay below 1.
double GameRoot::random_fraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

void GameRoot::add_screen_key_listener(std::function<void(const KeyEvent&)> listener) {
  screen_key_listeners_.push_back(std::move(listener));
}

void GameRoot::add_screen_key_up_listener(std::function<void(const KeyEvent&)> listener) {
  screen_key_up_listeners_.push_back(std::move(listener));
}

// Assigning a fresh value puts each room field back to its default while the object keeps its
// address, which the registered first_run and game_active rely on. The per-visit part of the
// progression lives outside the room and needs its own reset.
void GameRoot::reset_room_fields() {
  room = RoomFields{};
  account.progression.reset_room_visit();
}

// Plain members are registered directly; a function is used where the value must be computed,
// converted or guarded against null at the time it is read. Scripts refer to these names as text,
// so renaming one breaks them without a compile error.
void GameRoot::register_shell_fields() {
  FieldRegistry& f = fields_;
  f.add("current_screen", [this] { return std::string(screen_name(current_screen())); });
  f.add("current_tick", [this] { return printable(position_.tick); });
  f.add("sequence_playing", [this] { return printable(playing_); });
  f.add_field("sound_enabled", run.sound_enabled);
  f.add_field("music_enabled", run.music_enabled);
  f.add_field("all_sounds_disabled", run.all_sounds_disabled);
  f.add_field("music_instance", run.music_instance);
  f.add_field("music_channel", run.music_channel);
  f.add_field("last_music_instance", run.last_music_instance);
  f.add_field("last_music_volume", run.last_music_volume);
  // Prints whether the timer has an id, not the id itself.
  f.add("deactivate_timer", [this] { return printable(run.deactivate_timer.id() != 0); });
  f.add_field("deactivate_timer_enabled", run.deactivate_timer_enabled);
  f.add_field("tap_to_resume_open_flag", run.tap_to_resume_open_flag);
  f.add("back_button_callback", [this] { return run.back_button_callback.name; });
  // The popup is only observed, not kept alive, so this turns false once it has been destroyed.
  f.add("errorpopup", [this] { return printable(!run.errorpopup.expired()); });
  f.add_field("geoip_request_address", run.geoip_request_address);
  f.add_field("my_flag", run.my_flag);
  // A flag that was never set prints the same as false.
  f.add("restart_flag", [this] { return printable(run.restart_flag.value_or(false)); });
  f.add_field("ping_warning_popup", run.ping_warning_popup);
  f.add_field("selected_language", languages.selected_language);
  f.add_field("language_php_url", languages.language_php_url);
  f.add_field("language_data_total", languages.language_data_total);
  f.add_field("language_data_counter", languages.language_data_counter);
  f.add_field("language_data_loaded", languages.language_data_loaded);
  f.add("language_name_array", [this] {
    std::string joined;
    // The comma goes before each name but the first, so "en" and "de" give "en,de" and an empty
    // list gives an empty string.
    for (const std::string& name : languages.language_name_array) joined += (joined.empty() ? "" : ",") + name;
    return joined;
  });
  f.add_field("speed_buff_timer_max", run.speed_buff_timer_max);
  f.add_field("invisibility_buff_timer_max", run.invisibility_buff_timer_max);
  f.add_field("speed_buff", run.speed_buff);
  f.add_field("web_root", run.web_root);
  f.add_field("badge_image_url_prefix", run.badge_image_url_prefix);
  f.add_field("app_version", run.app_version);
  f.add_field("client_version", run.client_version);
  f.add_field("my_score", account.progression.my_score);
  f.add_field("my_level", account.progression.my_level);
  f.add_field("my_coin", account.progression.my_coin);
  f.add_field("silver_coin_value", account.progression.silver_coin_value);
  f.add_field("gold_coin_value", account.progression.gold_coin_value);
  f.add_field("crown_score_protection_timer", account.progression.crown_score_protection_timer);
  f.add_field("user_id", account.user_id);
  f.add_field("my_player_id", account.my_player_id);
  f.add_field("my_daily_score", account.my_daily_score);
  f.add_field("guest_id", account.guest_id);
  f.add_field("my_user_name", account.my_user_name);
  f.add_field("my_kind", account.my_kind);
  f.add_field("my_kind_speed_buff", account.my_kind_speed_buff);
  f.add_field("my_kind_prize_buff", account.my_kind_prize_buff);
  f.add_field("my_kind_range_buff", account.my_kind_range_buff);
  f.add_field("register_user_name_backup", account.register_user_name_backup);
  f.add_field("register_password_backup", account.register_password_backup);
  f.add_field("chat_disabled", account.chat_disabled);
  f.add_field("return_to_char_details_flag", account.return_to_char_details_flag);
  // The API object may not exist yet, so this and the other fields that read it fall back to a
  // plain default instead of following a null pointer.
  f.add("session_open", [this] { return printable(account.api && account.api->session_is_open()); });
  f.add("apiurl", [this] { return account.api ? account.api->apiurl() : std::string(); });
  // What the room connection's socket has read and written so far (bench/match/match_bytes.py).
  f.add("room_bytes_read", [this] { return printable(static_cast<int64_t>(kit.sock ? kit.sock->bytes_read() : 0)); });
  f.add("room_bytes_written",
        [this] { return printable(static_cast<int64_t>(kit.sock ? kit.sock->bytes_written() : 0)); });
  f.add("web_requests_in_flight", [this] { return printable(account.api ? account.api->requests_in_flight() : 0); });
  f.add_field("first_run", room.first_run);
  f.add_field("game_active", room.game_active);
  f.add_field("lx_room_xml_loaded", rooms.lx_room_xml_loaded);
}

}  // namespace boomgrid
