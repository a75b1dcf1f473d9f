#pragma once
// GameRoot: the one object of a running game. It holds the groups of the
// game's state, shows one screen at a time and reaches the outside world only
// through its Platform, so a test or a bot can run several GameRoots in one
// process on one loop. Single-threaded: everything runs on the loop thread.
//
// Groups, each reset in one function:
//   RunFields      from preload until the application ends
//   Languages      the language texts and the choice (client/web/languages.h),
//                  through LanguagesHost (choose_language_from_store)
//   WebAccount     the web account (client/web/web_account.h): from one pass
//                  through setup to the next (reset_account_fields)
//   RoomFields     one room visit, from lobby_setup (reset_room_fields)
//   Match          the match (client/match/match.h), through its MatchHost
//                  (client/shell/match_link.cpp; reset_match_fields)
//   Kit            the multiplayer kit (client/lobbex/kit.h): a member object
//                  with its own operations, reset by write_lobbex_defaults;
//                  it reaches the game only through KitHost, KitCallbacks
//                  and KitRoomList
//   RoomList       the room list and room creation (client/lobbex/room_list.h),
//                  built on the kit: the server list file for the run, the
//                  rest for one lobby visit; it reaches the game through
//                  RoomListHost and RoomListCallbacks, and implements KitRoomList
// GameRoot implements the groups' host and callback interfaces and holds the
// screen flow: its operations are member functions defined in client/shell,
// one file per topic (the screens, lifecycle, popups, sound, settings,
// geo-IP, the language dialog, the account screens, the lobby's widgets, the
// answers to the groups).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "client/lobbex/kit.h"
#include "client/meta/house_ads_analytics.h"
#include "client/meta/meta.h"
#include "client/lobbex/room_entries.h"
#include "client/lobbex/room_list.h"
#include "client/match/match.h"
#include "client/platform/display/display_object.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"
#include "client/platform/field_registry.h"
#include "client/platform/platform.h"
#include "client/platform/settings_store.h"
#include "client/shell/game_settings.h"
#include "client/shell/screens.h"
#include "client/web/character_table.h"
#include "client/web/client_config.h"
#include "client/web/http_client_poster.h"
#include "client/web/languages.h"
#include "client/web/progression.h"
#include "client/web/web_account.h"
#include "client/web/zelmo_api.h"
#include "common/form_fields.h"
#include "common/request_signature.h"

namespace boomgrid {

class SymbolLibrary;

// The highest level that may still create beginner rooms.
inline constexpr int beginner_level_limit = 10;

// The current back-key action with the name it is traced under.
struct BackAction {
  std::string name;
  std::function<void()> action;
};

// Whole run: opened on preload, kept through every return to the start screen.
struct RunFields {
  std::optional<SettingsStore> quaxel_shared;  // opened on preload entry

  // Sound and music.
  bool sound_enabled = true;
  bool music_enabled = true;
  bool all_sounds_disabled = false;  // in the background and until the overlay is tapped
  std::string music_instance;        // the sound of the music now playing, "" when none
  int music_channel = -1;            // its playing channel, -1 when none
  std::string last_music_instance;   // the last music started, to resume it
  double last_music_volume = 1;

  // Device lifecycle.
  TimerHandle deactivate_timer;     // the 30000 ms exit timer on the loop clock
  bool deactivate_timer_enabled = true;
  bool tap_to_resume_open_flag = false;
  DisplayHandle gui_tap_to_resume_mc;
  BackAction back_button_callback;
  bool lifecycle_hooked = false;    // the back key, activation and deactivation reach GameRoot
  bool application_ended = false;

  DisplayHandle errorpopup;  // the one error popup, while it is open

  // Geo-IP.
  std::string geoip_request_address;
  std::string my_flag;  // the flag code, "" until the answer arrives

  // Screen flow.
  std::optional<bool> restart_flag;  // unset until the first start_screen entry
  bool ping_warning_popup = false;

  // Start-up requests that failed, sent again after a growing delay.
  int startup_failures = 0;
  TimerHandle startup_retry_timer;

  // Set-up constants (written on every setup entry).
  std::vector<std::string> kind_detail_buff_name_array;
  std::vector<KindDetail> kind_detail_array;  // kind k at index k - 1
  double speed_buff_timer_max = 10000;        // ms
  double invisibility_buff_timer_max = 10000; // ms
  double speed_buff = 2;
  std::string web_root;
  std::string url_android_play_market;
  std::string url_apple_itunes;
  std::string badge_image_url_prefix;
  double app_version = 8;
  double client_version = 38;
  TextFormat comboTextFormat;
  SigningInputs signing_inputs;

  // The web service's client configuration: the table is emptied on every
  // setup pass, the tuning fields keep their last values.
  ClientConfig client_config;

  int rate_notification_counter_limit = 7;
};

// One room visit: from lobby_setup until the room or the lobby is left.
struct RoomFields {
  bool first_run = false;
  bool game_active = true;
};


// GameRoot implements the interfaces of its groups: what the kit and the room
// list, the meta screens and the language texts use of the game, and what the
// game does on their events.
class GameRoot final : private KitHost,
                       private KitCallbacks,
                       private RoomListHost,
                       private RoomListCallbacks,
                       private MetaHost,
                       private LanguagesHost {
 public:
  // `symbols` must outlive the GameRoot; platform.stage must be set.
  GameRoot(Platform platform, const SymbolLibrary& symbols, GameSettings settings);
  ~GameRoot();
  GameRoot(const GameRoot&) = delete;
  GameRoot& operator=(const GameRoot&) = delete;

  // Enters preload; the opening sequence then plays on the frame ticks.
  void start();
  // One frame tick (20 per second): the sequence plays on, then the display
  // list's looks and per-frame steps.
  void on_frame();
  // Runs after the application has ended (exit button, back key on the
  // start screen, 30 s in the background); the owner stops its loop there.
  void set_exit_handler(std::function<void()> handler) { exit_handler_ = std::move(handler); }
  [[nodiscard]] bool has_ended() const { return run.application_ended; }

  // Device events, delivered by the backend (or the automation) as events.
  void key_down_handler(const KeyEvent& key);
  void application_deactivate_handler();
  void application_activate_handler();

  // Where the game stands.
  [[nodiscard]] Screen current_screen() const { return screen_at(position_); }
  [[nodiscard]] ScreenPosition position() const { return position_; }
  [[nodiscard]] bool sequence_playing() const { return playing_; }
  [[nodiscard]] const FieldRegistry& fields() const { return fields_; }
  [[nodiscard]] FieldRegistry& fields() { return fields_; }
  [[nodiscard]] Stage& stage() override { return *platform_.stage; }
  // The display objects of the current screen.
  [[nodiscard]] DisplayObject* screen_content() const override;
  // The first descendant of this name on the current screen; null without a screen or such an object.
  [[nodiscard]] DisplayObject* find_on_screen(std::string_view name) const override;

 private:
  // First, so that the groups below can be given them.
  Platform platform_;
  const SymbolLibrary& symbols_;
  GameSettings settings_;
  FieldRegistry fields_;
  std::mt19937_64 random_;

 public:
  RunFields run;
  Languages languages;  // the language texts and the choice (client/web/languages.h)
  WebAccount account;  // who is logged in, the web session, score and coins (client/web/web_account.h)
  RoomFields room;
  // The match (client/match/match.h), reaching the game through its host
  // (client/shell/match_link.cpp); its fields are reset on lobby_setup.
  std::unique_ptr<MatchHost> match_host = make_match_host();
  Match match{*match_host};
  Kit kit;               // the connection, shared table, chat, ping and clock (client/lobbex/kit.h)
  RoomList rooms;        // the room list, server discovery and room creation (client/lobbex/room_list.h)
 private:
  HouseAdsAnalytics house_ads_;  // the ad and analytics layer behind the meta screens

 public:
  Meta meta;             // badges, store, high scores, menus, ads and analytics (client/meta/meta.h)

  // --- Screen flow -------------------------------------------------------
  void quaxel_preloadcomplete();
  void intro_animation_skip_button_pressed1();
  void intro_animation_skip_button_pressed2();
  void language_loaded_start_the_game() override;
  void language_request_failed(std::string_view language) override;
  void start_game_button_pressed();
  void return_to_start_screen();
  void return_to_char_details();
  void return_to_room_setup() override;
  void exit_button_pressed_execute();
  void accidental_login_check();
  void fetch_start_screen_text();
  void exit_button_clicked();

  // --- Settings store ------------------------------------------------------
  void write_quaxel_shared(std::string_view key, std::string_view value) override;
  [[nodiscard]] std::optional<std::string> read_quaxel_shared(std::string_view key) const override;

  // --- Sound and music ---------------------------------------------------
  void play_sound(std::string_view sound, double volume = 1);
  void start_music(std::string_view sound, double volume = 1);
  void start_last_music();
  void stop_music();

  // --- Device lifecycle --------------------------------------------------
  void define_back_button_callback(std::string name, std::function<void()> action);
  void execute_back_button_callback();
  void exit_app_on_back();
  void execute_native_application_exit() override;
  void show_tap_to_resume();
  void remove_tap_to_resume_execute();

  // --- Popups ------------------------------------------------------------
  void pop_error(std::string_view text) override;
  void pop_ether(std::string_view text, std::string_view short_text);

  // --- Geo-IP ------------------------------------------------------------
  void request_geoip();

  // --- Localisation: the texts are the `languages` group (client/web/languages.h);
  // the language dialog is screen flow (localisation_dialog.cpp).
  [[nodiscard]] std::string return_lang_txt(std::string_view key) const override {
    return languages.return_lang_txt(key);
  }
  void check_for_first_language_selection();
  void open_language_selection();
  void gui_lan_selection_global_click(const DisplayObject& released);
  void apply_new_language_selection(std::string_view language);
  void gui_lan_selection_indicator_click();
  void update_lan_selection_indicator();
  // A failed start-up request is sent again (`again`) after a growing delay,
  // with gui_service_unreachable shown meanwhile (startup_retry.cpp).
  void retry_startup_request(std::string_view what, std::function<void()> again);
  void startup_request_answered();
  void show_service_unreachable(bool shown);

  // --- Operations that later subsystems fill ------------------------------
  // Web account, configuration and server status.
  void get_client_config_variables();
  void execute_get_server_status();
  void open_login_screen();
  void gui_login_menu_global_click(const DisplayObject& released);
  void loginKeyDown(const KeyEvent& key);
  void show_character_details_screen();
  // The rest of the web account (client/web: start_screen_web.cpp,
  // login_menu.cpp, login_requests.cpp, registration.cpp,
  // character_details.cpp, password_change.cpp, web_fields.cpp).
  void client_config_received(const FormFields& answer);
  void show_old_version_lock();
  void server_status_received(const FormFields& answer);
  void show_login_panel(int panel);
  void fill_shadowed_label(DisplayObject& scope, std::string_view path, std::string_view key);
  void show_login_loading(bool shown) override;
  void show_registration_panel();
  void show_character_panel();  // panel 3 without asking for the badges
  void show_password_change_panel();
  void show_my_badges();
  void hide_in_login_menu(std::string_view path);
  void execute_login();
  void player_login_complete(const FormFields& answer);
  void play_as_guest();
  void toggle_remember_button();
  void register_new_account();  // button_create_account
  void player_register_complete(const FormFields& answer);
  void show_character(int kind);
  void pick_highest_unlocked_character();
  void set_my_kind(int kind);
  void choose_shown_character();  // char_choose_button_done
  void generate_txt_user_details_info() override;
  void choose_game_type(bool quick_join);
  void change_password();  // gui_pass_change_done
  void player_change_password_complete(const FormFields& answer);
  void register_web_fields();
  // Multiplayer kit settings made on login_screen entry, and its defaults.
  // Badges, the start screen's meta controls, ads and analytics.
  void reset_badge_queues();
  // Badges and power-ups opened from the character details.
  void player_get_badges_complete(const FormFields& answer);
  void player_badges_prev_page();
  void player_badges_next_page();
  void open_my_powerups();
  void powerup_store_click(const DisplayObject& released);  // the store's buttons, by name
  void button_more_games_clicked();
  void credits_button_clicked();
  void close_credits();
  void gui_mute_button_pressed();
  void handle_rate_notification();
  // The lobby and the match.
  void wire_lobby_widgets();
  void fill_lobby_texts();
  void set_onscreen_gui();
  void set_mobile_bg();
  void reset_gui_powerup_icons_holder();
  void reset_sudden_death();
  void build_room_list();
  void open_room_wait_screen();
  void leave_room();
  void leave_lobby();

  // --- What the meta screens ask of the game (MetaHost; meta_answers.cpp) ------
  [[nodiscard]] double meta_user_id() const override { return account.user_id; }
  [[nodiscard]] double meta_coin() const override;
  [[nodiscard]] int meta_level() const override;
  void change_my_local_coin(double new_balance) override { account.change_my_local_coin(new_balance); }
  bool meta_web_call(std::string_view function, FormFields fields,
                     std::function<void(const FormFields&)> answer) override;
  [[nodiscard]] bool meta_web_session_open() const override;
  [[nodiscard]] std::string meta_web_root() const override { return run.web_root; }
  [[nodiscard]] std::string meta_language() const override { return languages.selected_language; }
  [[nodiscard]] DisplayPtr meta_create_symbol(std::string_view symbol, std::string instance_name) const override {
    return create_symbol(symbol, std::move(instance_name));
  }
  void meta_play_sound(std::string_view sound) override { play_sound(sound); }
  void meta_stop_music() override { stop_music(); }
  void meta_start_music(std::string_view sound, double volume) override { start_music(sound, volume); }
  void meta_start_last_music() override { start_last_music(); }
  [[nodiscard]] bool meta_sound_enabled() const override { return run.sound_enabled; }
  [[nodiscard]] bool meta_music_enabled() const override { return run.music_enabled; }
  void meta_set_sound_enabled(bool on) override { run.sound_enabled = on; }
  void meta_set_music_enabled(bool on) override { run.music_enabled = on; }
  [[nodiscard]] int64_t meta_random_int(int64_t low, int64_t high) override { return random_int(low, high); }
  [[nodiscard]] DisplayObject* meta_lobby_panel() override { return lx_lobby_panel(); }
  [[nodiscard]] DisplayObject* meta_room_list_box() override { return rooms.lx_room_box.lock().get(); }
  [[nodiscard]] DisplayObject* meta_match_scene() override;
  void set_my_powerup_effects(const std::vector<OwnedPowerup>& powerups) override;
  [[nodiscard]] static HouseBannerParts house_banner_parts(GameRoot& game);

  // --- What the kit asks of the game (KitHost; kit_host_side.cpp) -----------
  [[nodiscard]] double lobbex_user_id() const override { return account.user_id; }
  [[nodiscard]] const std::string& lobbex_user_name() const override { return account.my_user_name; }
  void lobbex_store_user_name(std::string_view name) override { account.my_user_name = name; }
  [[nodiscard]] bool lobbex_chat_disabled() const override { return account.chat_disabled; }
  [[nodiscard]] bool lobbex_on_room_wait() const override;
  void lobbex_show_lobby_screen(int lobby_screen) override;

  // --- The game's answers to the kit (KitCallbacks; kit_callbacks.cpp) ------
  void lobbex_player_login_handler(int player, std::string_view user_name, double player_user_id) override;
  void lobbex_player_logout_handler(int player) override;
  void lobbex_logout_everyone() override;
  void lobbex_room_full_callback() override;
  void lobbex_server_error(std::string_view text) override;
  void lobbex_ether_pop(std::string_view text, std::string_view short_text) override;
  void lobbex_badword_callback() override;
  void lobbex_connection_given_up() override { room.game_active = false; }
  // The match side of players entering and leaving, the room wait chat list
  // and the chat bar's effects (match_hooks.cpp until the match fills them).
  void room_creator_handle_player_login(int player);
  void add_player(int player, std::string_view user_name);
  void send_own_details_to_newcomer();  // transfer_my_details = true, my_transfer_x_backup = -10
  void room_creator_handle_player_logout(int player);
  void remove_player(int player);
  void rw_update_chat_box_text() override;
  void clear_movement_keys() override;  // w, a, s and d released while the chat bar is open
  void lx_chat_bar_hide_banner() override;
  void lx_chat_bar_show_banner() override;

  // --- What the room list asks of the game (RoomListHost) -------------------
  [[nodiscard]] DisplayObject* lx_lobby_panel() override;  // lobby_screens.cpp
  [[nodiscard]] const TextFormat& lobbex_combo_text_format() const override { return run.comboTextFormat; }

  // --- The game's answers to the room list (RoomListCallbacks; room_list_answers.cpp)
  void lobbex_refresh_d2_list_callback() override;
  [[nodiscard]] bool lobbex_room_login_limit_callback(std::string_view room_name, double player_limit, double game_type,
                                                      double map_id, double team1_count, double team2_count) override;
  [[nodiscard]] double lobbex_d2_room_list_sort_callback(std::string_view room_name, double player_limit,
                                                         double players, double game_type, double map_id,
                                                         double team1_count, double team2_count, double ping) override;

  // --- The lobby's widgets around the list (lobby_screens.cpp, lobby_leaving.cpp)
  void list_filter_selection_global_click(const DisplayObject& released);
  void no_active_room_text_eframe();
  void lobbex_stop_room_list_watcher();

  // --- Shared helpers ------------------------------------------------------
  void trace(std::string_view line) const { trace_line(platform_.trace, line); }
  // A uniform whole number from low to high, both included.
  [[nodiscard]] int64_t random_int(int64_t low, int64_t high) override;
  [[nodiscard]] double random_fraction() override;
  [[nodiscard]] const GameSettings& settings() const { return settings_; }
  [[nodiscard]] Platform& platform() { return platform_; }
  [[nodiscard]] const SymbolLibrary& symbols() const override { return symbols_; }
  // Adds a key listener for the current screen; cleared when the screen changes.
  void add_screen_key_listener(std::function<void(const KeyEvent&)> listener) override;
  void add_screen_key_up_listener(std::function<void(const KeyEvent&)> listener);
  void key_up_handler(const KeyEvent& key);

 private:
  // Screen flow machinery (screen_flow.cpp).
  void go_to(Screen screen, bool play);
  void go_to_position(ScreenPosition position, bool play);
  void drain_navigation();
  void arrive(ScreenPosition position);
  void show_screen_symbol(Screen screen);
  void run_entry(Screen screen);

  // Screen entries, in the order of their steps.
  void preload_entry();
  void intro_entry();
  void intro_tick(int tick);
  void wire_skip_button(int tick);
  void setup_entry();
  void start_screen_entry();
  void login_screen_entry();
  void login_guard_entry();
  void lobby_setup_entry();
  void room_list_entry();
  void room_wait_entry();
  void lobby_step_6_entry();
  void match_entry();
  void lobby_guard_8_entry();

  void write_setup_defaults();
  void install_lifecycle_hooks();
  void create_deactivate_timer();
  void apply_stored_sound_and_quality();
  void create_web_api_client();
  void wire_start_screen_controls();
  void show_mute_button_state();
  void hide_on_screen(std::string_view path);

  // Field groups.
  void reset_room_fields();
  void reset_match_fields();
  void register_shell_fields();
  void register_match_fields();
  void check_received_match_variables();
  [[nodiscard]] std::unique_ptr<MatchHost> make_match_host();
  friend class GameMatchHost;

  // Layers on the stage: the screen, popups above it, the overlay on top.
  void build_layers();
  [[nodiscard]] DisplayPtr create_symbol(std::string_view symbol, std::string instance_name = {}) const;
  void keep_screen_awake();

  HttpClientPoster http_poster_;

  DisplayPtr screen_layer_;
  DisplayPtr popup_layer_;
  DisplayPtr overlay_layer_;
  std::string shown_symbol_;  // the symbol of the screen content now shown

  ScreenPosition position_{};
  bool playing_ = false;
  bool started_ = false;
  bool started_screen_ = false;  // preload has been arrived on
  struct Navigation {
    ScreenPosition position;
    bool play;
  };
  std::vector<Navigation> pending_navigation_;
  bool navigating_ = false;

  std::vector<std::function<void(const KeyEvent&)>> screen_key_listeners_;
  std::vector<std::function<void(const KeyEvent&)>> screen_key_up_listeners_;
  std::function<void()> exit_handler_;
  // Answers that arrive after this GameRoot is gone find the token expired.
  CallbackGuard guard_;

 public:
  // A callback that runs only while this GameRoot lives.
  template <class F>
  [[nodiscard]] auto guarded_callback(F fn) {
    return guard_(std::move(fn));
  }
};

}  // namespace boomgrid
