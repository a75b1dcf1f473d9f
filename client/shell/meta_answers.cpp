// This game's side of the meta screens: the player, the web service and the
// few steps of other groups that the meta screens ask for (MetaHost), and the
// parts of the house banner.
#include "client/match/rules/bonus.h"
#include "client/shell/game_root.h"

namespace boomgrid {

double GameRoot::meta_coin() const { return account.progression.my_coin; }

int GameRoot::meta_level() const { return static_cast<int>(account.progression.my_level); }

bool GameRoot::meta_web_call(std::string_view function, FormFields fields,
                             std::function<void(const FormFields&)> answer) {
  if (!account.api) return false;
  const ApiCallResult sent = account.api->call(function, std::move(fields), std::move(answer));
  if (sent.failed()) trace(std::string(function) + " not sent: " + sent.error);
  return sent.sent;
}

bool GameRoot::meta_web_session_open() const { return account.api && account.api->session_is_open(); }

// The match applies the list when it is on screen (and only traces it elsewhere).
void GameRoot::set_my_powerup_effects(const std::vector<OwnedPowerup>& powerups) {
  std::vector<rules::OwnedPowerup> owned;
  for (const OwnedPowerup& powerup : powerups) owned.push_back({powerup.key, static_cast<int>(powerup.duration)});
  match.set_my_powerup_effects(owned);
}

// The character details' badge and power-up panels, and the login screen's
// fresh start of the badge counting.
void GameRoot::reset_badge_queues() { meta.reset_badge_queues(); }
void GameRoot::player_get_badges_complete(const FormFields& answer) { meta.player_get_badges_complete(answer); }
void GameRoot::player_badges_prev_page() { meta.player_badges_prev_page(); }
void GameRoot::player_badges_next_page() { meta.player_badges_next_page(); }
void GameRoot::show_my_badges() { meta.show_my_badges(); }
void GameRoot::open_my_powerups() { meta.gui_my_powerups_button(); }
void GameRoot::powerup_store_click(const DisplayObject& released) { meta.powerup_store_click(released); }

// The start screen's meta controls.
void GameRoot::button_more_games_clicked() { meta.button_more_games_clicked(); }
void GameRoot::credits_button_clicked() { meta.open_credits(); }
void GameRoot::close_credits() { meta.close_credits(); }
void GameRoot::gui_mute_button_pressed() { meta.gui_mute_button_pressed(); }
void GameRoot::handle_rate_notification() { meta.handle_rate_notification(); }

DisplayObject* GameRoot::meta_match_scene() {
  return current_screen() == Screen::match ? screen_content() : nullptr;
}

// The match chat bar's input takes the banner's place while it is open.
void GameRoot::lx_chat_bar_hide_banner() { meta.chat_bar_hide_banner(); }
void GameRoot::lx_chat_bar_show_banner() { meta.chat_bar_show_banner(); }

HouseBannerParts GameRoot::house_banner_parts(GameRoot& game) {
  return {.layer = [&game] { return game.popup_layer_.get(); },
          .message = [&game] { return game.return_lang_txt("house_ad_message"); },
          .marker = [&game] { return game.return_lang_txt("house_ad_marker"); }};
}

}  // namespace boomgrid
