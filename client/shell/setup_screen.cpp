// The set-up screen. Every return to the start screen passes through here,
// which ends the account and the web session but keeps the language texts
// and the settings store.
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

// The character table: level limit, then the speed, prize and range bonus.
const std::vector<KindDetail>& character_table() {
  static const std::vector<KindDetail> table{
      {0, 0, 0, 0},    {0, 0, 0, 0},    {2, 0.2, 0, 0},  {4, 0.4, 0, 0},  {8, 0.2, 1, 0},
      {12, 0.4, 1, 0}, {18, 0.6, 1, 0}, {25, 0, 1, 1},   {35, 0.4, 0, 1}, {50, 0.4, 1, 1},
  };
  return table;
}

}  // namespace

void GameRoot::setup_entry() {
  request_geoip();
  write_setup_defaults();
  meta.reset_for_setup();
  meta.start_analytics_session();
  if (platform_.is_device) {
    install_lifecycle_hooks();
    keep_screen_awake();
    create_deactivate_timer();
  }
  apply_stored_sound_and_quality();
  kit.write_lobbex_defaults();
  run.signing_inputs = settings_.signing_inputs;
  create_web_api_client();
  run.client_config.reset_for_setup();
  languages.choose_language_from_store(run.web_root);
  playing_ = false;
  if (run.restart_flag.value_or(false)) {
    go_to(Screen::start_screen, false);
  } else {
    languages.start_language_download();
  }
  meta.init_ad_network();
}

// The defaults in the order the screen flow lists them.
void GameRoot::write_setup_defaults() {
  run.sound_enabled = true;
  run.all_sounds_disabled = false;
  run.kind_detail_buff_name_array = {"level limit", "buff_speed", "buff_prize", "buff_range"};
  run.kind_detail_array = character_table();
  run.speed_buff_timer_max = 10000;
  run.invisibility_buff_timer_max = 10000;
  run.speed_buff = 2;
  account.reset_account_fields();  // user id, score, level, coins, kind, guest and the coin values
  reset_room_fields();
  reset_match_fields();
  static constexpr std::pair<const char*, const char*> kPowerupIcons[] = {
      {"powerup_shield_id", "1"}, {"powerup_bomb_up_id", "2"}, {"powerup_speed_up_id", "3"},
      {"powerup_fire_up_id", "4"}, {"powerup_trap_id", "5"},    {"powerup_invisibility_id", "6"},
  };
  for (const auto& [entry, icon] : kPowerupIcons) kit.shared_table[entry] = icon;
  run.web_root = settings_.web_root;
  run.url_android_play_market = settings_.url_android_play_market;
  run.url_apple_itunes = settings_.url_apple_itunes;
  run.badge_image_url_prefix = run.web_root + "badge_image.php?img=";
  run.app_version = 8;
  run.client_version = 38;
  run.comboTextFormat = TextFormat{.font = "Arial", .size = 15, .bold = true};
  run.tap_to_resume_open_flag = false;
  define_back_button_callback("exit_app_on_back", [this] { exit_app_on_back(); });
}

// Installing twice changes nothing: the flag is the hook.
void GameRoot::install_lifecycle_hooks() {
  if (!run.lifecycle_hooked) trace("Lifecycle hooks installed");
  run.lifecycle_hooked = true;
}

// The timer is started by going to the background. One that is running now
// (the player left during set-up) is kept, so the 30 seconds still end the
// application.
void GameRoot::create_deactivate_timer() {
  if (!run.deactivate_timer.running()) run.deactivate_timer.cancel();
}

void GameRoot::keep_screen_awake() { trace("Keep the screen awake"); }

void GameRoot::apply_stored_sound_and_quality() {
  if (read_quaxel_shared("sound_enabled") == "false") run.sound_enabled = false;
  if (read_quaxel_shared("music_enabled") == "false") run.music_enabled = false;
  const auto quality = read_quaxel_shared("stage_quality");
  if (quality && !quality->empty()) stage().set_quality(*quality);
}

void GameRoot::create_web_api_client() {
  account.create_web_api_client(http_poster_, run.signing_inputs, [this] { return random_fraction(); },
                                run.web_root + "dbfunc2.php");
}

}  // namespace boomgrid
