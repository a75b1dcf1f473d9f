#pragma once
// The meta screens, one group of the game's state: badges, the power-up
// inventory and store, the high-score lists, the start screen's and the
// lobby's small controls (rating prompt, more games, mute, credits, game
// menu and options, help panel), the arena's clouds, and the ad policy with
// the usage session. Its fields are the MetaFields it derives from
// (meta_fields.h), each part reset in one function.
//
// It reaches the rest of the game only through MetaHost, and ads and
// analytics only through AdsAnalytics. The match calls it through
// MatchMeta (match_meta.h). Single-threaded, on the loop thread.
#include <string>
#include <string_view>

#include "client/meta/ads_analytics.h"
#include "client/meta/match_meta.h"
#include "client/meta/meta_fields.h"
#include "client/meta/meta_host.h"
#include "client/platform/callback_guard.h"
#include "client/platform/display/text_field.h"
#include "client/platform/platform.h"

namespace boomgrid {

// Settings of the ad and analytics layer (values of our own; no network
// reads them here).
struct MetaSettings {
  std::string ad_unit_android = "bgandroidunit01";  // 15 lower-case letters and digits
  std::string ad_unit_ios = "bgiosbannerun01";
  std::string analytics_key = "BOOMGRIDANALYTICS001";  // 20 upper-case letters and digits
  std::string more_games_url;
  std::string url_android_play_market;
  bool touch_screen = false;  // the help panel shows its touch look
};

class Meta : public MetaFields, public MatchMeta {
 public:
  // All must outlive the group.
  Meta(Platform& platform, MetaHost& host, AdsAnalytics& ads, MetaSettings settings);
  Meta(const Meta&) = delete;
  Meta& operator=(const Meta&) = delete;

  // Every set-up pass: a new account holds no power-ups.
  void reset_for_setup() { store = {}; }

  // --- Ads and analytics (ad_policy.cpp) ---------------------------------------
  // The set-up screen: the usage session, then the ad layer.
  void start_analytics_session();
  void init_ad_network();
  // The application's exit.
  void end_analytics_session();
  // Each wraps one call of the layer; a failure is traced and the game goes on.
  void admob_show_ad();
  void admob_remove_ad();
  void admob_hide_ad();
  void admob_unhide_ad();
  // The lobby set-up: no banner survives into the lobby.
  void lobby_setup_ads();
  // The match chat bar makes room for its input while a banner is up.
  void chat_bar_hide_banner();
  void chat_bar_show_banner();

  // --- The lobby ---------------------------------------------------------------
  // Every lobby set-up: the banner goes, the lobby's meta controls are made
  // (once per lobby scene) and put back to their start.
  void lobby_setup();

  // --- High scores (highscores.cpp) ------------------------------------------------
  void lobby_setup_highscores(DisplayObject& lobby_panel);
  void highscore_list_button_pressed();
  void gui_highscore_button_close_pressed();
  void open_gui_highscore();
  void close_gui_highscore();
  // The player leaves the list for a room (a quick join, a room entered or
  // created): the panel goes with the list it stood in for.
  void close_gui_highscore_for_room();
  void raise_over_lobby_controls(DisplayObject& shown);
  void get_alltime_high_score();
  void get_daily_high_score();
  void alltime_highscore_received(const FormFields& answer);
  void daily_highscore_received(const FormFields& answer);

  // --- Badges (badges.cpp) ------------------------------------------------------
  void call_badge_increment_counter(std::string_view counter_name, int64_t count);
  void badge_count_updated(const FormFields& answer);
  void gained_new_badge(std::string badge_name, std::string image, std::string badge_id);
  void open_badge_popup(const EarnedBadge& badge);
  void close_badge_popup();
  void reset_badge_queues();  // the login screen set-up
  void player_get_badges_complete(const FormFields& answer);
  void player_get_badges_loadimage_next();
  void onBadgeLoaderReady();
  void onBadgeLoaderError();
  void player_get_badges_loadimage_complete();
  void player_badges_show_page();
  void player_badges_next_page();
  void player_badges_prev_page();
  void show_my_badges();  // gui_my_badges_button
  [[nodiscard]] std::string badge_image_url_prefix() const;

  // --- Power-ups (powerups.cpp) -------------------------------------------------
  void gui_my_powerups_button();
  void open_my_powerups();
  void show_my_powerups_list();
  void player_get_powerups_complete(const FormFields& answer);
  void gui_my_powerups_exit_button();
  void open_powerup_store(std::string_view service_name);
  void shop_get_inventory_complete(const FormFields& answer);
  void generate_powerup_store();
  void powerup_store_buy_item(std::string_view shop_id);
  void powerup_store_buy_item_complete(const FormFields& answer);
  // The panel's buttons, by the released control's name.
  void powerup_store_click(const DisplayObject& released);

  // --- The start screen (start_screen_controls.cpp) --------------------------------
  static constexpr int rate_notification_counter_limit = 7;
  void handle_rate_notification();
  void gui_button_rate_clicked();
  void button_more_games_clicked();  // both more-games buttons
  void gui_mute_button_pressed();
  void open_credits();
  void reset_credits_scroller();
  void CreditsEnterFrame();
  void close_credits();

  // --- The lobby's game menu, options and help (game_menu.cpp) ---------------------
  void lobby_setup_menus(DisplayObject& lobby_panel);
  void open_gui_main_menu();
  void close_gui_main_menu();
  void gui_main_menu_global_click(const DisplayObject& released);
  void open_options_menu();
  void close_options_menu();
  void anti_aliasing_combo_listener();
  void sound_combo_listener();
  void music_combo_listener();
  void help_controls_donebutton_pressed();
  void show_help_for_level(int level);
  [[nodiscard]] static TextFormat comboTextFormat();

  // --- Clouds (clouds.cpp) -------------------------------------------------------------
  void set_random_cloud_wind();
  void reset_cloud(int cloud);

  // --- What the match calls (MatchMeta) -----------------------------------------
  void handle_clouds() override;
  void reset_all_clouds() override;
  void match_first_frame(int level) override;
  void trigger_badge(std::string_view counter_name, int amount = 1) override;
  void release_badge_buckets() override;
  void handle_badge_popups() override;
  void request_and_generate_my_powerups_array(int decrement) override;
  void check_for_ads_to_show(const AdConditions& now) override;

 private:
  void trace(std::string_view line) const { trace_line(platform_.trace, line); }
  template <class F>
  [[nodiscard]] auto guarded_callback(F fn) const {
    return guard_(std::move(fn));
  }
  void show_highscore_list(std::string_view list_name, const FormFields& answer);
  struct SkyParts {
    float width = 0;
    float height = 0;
    DisplayObject* clouds[4] = {};
  };
  [[nodiscard]] SkyParts sky() const;
  [[nodiscard]] DisplayObject* game_menu() const;
  [[nodiscard]] DisplayObject* lobby_control(const DisplayHandle& handle) const;
  DisplayObject* place_in_lobby(DisplayObject& lobby_panel, DisplayHandle& handle, std::string_view symbol,
                                std::string instance, float x, float y);
  [[nodiscard]] DisplayObject* badge_popup();
  [[nodiscard]] DisplayObject* badge_list();
  [[nodiscard]] DisplayObject* powerups_panel() const;
  [[nodiscard]] DisplayObject* powerups_content();
  void show_powerups_look(int look);
  void powerup_store_page_step(int step);
  void powerup_store_item_buy(const DisplayObject& button);
  // Runs one call of the ad layer, tracing a failure under `what`.
  template <class F>
  void ad_call(std::string_view what, F call);

  Platform& platform_;
  MetaHost& host_;
  AdsAnalytics& ads_;
  MetaSettings settings_;
  CallbackGuard guard_;  // last: callbacks expire before the rest goes
};

}  // namespace boomgrid
