// The login screen: the multiplayer kit is configured for this game, the
// log-in menu is opened and the lobby music starts. The menu's panels are
// filled and handled by the account subsystem.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::login_screen_entry() {
  define_back_button_callback("return_to_start_screen", [this] { return_to_start_screen(); });

  kit.lobbex_define_url_list(run.web_root, run.web_root + "xml2/room_servers.xml", run.web_root + "xml2/", "");
  rooms.lobbex_load_room_xml();
  kit.lobbex_define_room_box(715, 270, 10, 120, false);
  kit.lobbex_define_stage_size(735, 450);
  kit.lobbex_define_create_room_player_limit({{"4", 4}, {"3", 3}, {"2", 2}});
  kit.lobbex_create_room_list_mc_define("lobbex_create_room_fleet");
  kit.lobbex_set_max_fps(20);
  kit.lobbex_reconnection_toggle(false);
  kit.lobbex_define_start_frame(lobby_screen_number(Screen::room_wait));
  kit.lobbex_define_client_version(run.client_version);
  kit.lobbex_define_encryption_salt(settings_.message_hash_salt);
  kit.lobbex_load_bad_word_filter_json(run.web_root + "wordfilter.json");
  kit.lobbex_set_d2_room_list_sorting(true);
  kit.lobbex_set_room_login_limit_flag(true);
  kit.lobbex_define_lx_ask_ping_timer_max(3000);
  kit.lobbex_set_lx_d2_room_list_max_length(300);
  kit.lobbex_define_room_name_addon("");

  reset_badge_queues();
  add_screen_key_listener(guarded_callback([this](const KeyEvent& key) { loginKeyDown(key); }));
  open_login_screen();
  stop_music();
  start_music("lite_music", 0.4);

  hide_on_screen("gui_login_loading");
  if (DisplayObject* content = screen_content()) {
    if (DisplayObject* menu = content->find("gui_login_menu")) {
      menu->on_release = guarded_callback([this](TouchEvent& event) {
        if (event.target != nullptr) gui_login_menu_global_click(*event.target);
      });
    }
  }
  playing_ = false;

  if (run.ping_warning_popup) {
    pop_error(return_lang_txt("ping_warning"));
    run.ping_warning_popup = false;
  }
  if (account.return_to_char_details_flag) {
    show_character_details_screen();
    account.return_to_char_details_flag = false;
  }
}

// Reached only by playing on past the login screen; it goes back there.
void GameRoot::login_guard_entry() { go_to(Screen::login_screen, false); }

}  // namespace boomgrid
