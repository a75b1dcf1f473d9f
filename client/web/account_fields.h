#pragma once
// The web account's fields, by the names the rest of the game uses; the
// WebAccount of web_account.h is made of them.
#include <memory>
#include <string>
#include <vector>

#include "client/web/zelmo_api.h"

namespace boomgrid {

// One account: reset on every setup pass, which ends the web session too.
struct AccountFields {
  double user_id = 1;  // player_id after log-in, minus the guest id for a guest
  double my_player_id = 0;
  double my_daily_score = 0;
  double guest_id = 0;
  std::string my_user_name;
  int my_kind = 1;
  double my_kind_speed_buff = 0;
  double my_kind_prize_buff = 0;
  double my_kind_range_buff = 0;
  std::string register_user_name_backup;
  std::string register_password_backup;
  bool chat_disabled = false;
  bool return_to_char_details_flag = false;
  std::unique_ptr<ZelmoApi> api;  // the web API client, replaced on every setup
  // Login menu (client/shell/login_*.cpp, character_details.cpp): the kind the
  // character preview shows, and whether loginKeyDown still acts (from
  // login_screen entry until a kind is chosen).
  int login_shown_kind = 1;
  bool login_key_down_enabled = true;
};

}  // namespace boomgrid
