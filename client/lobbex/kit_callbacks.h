#pragma once
// What the game does when the kit reports something. The kit calls these and
// knows nothing else of the game; the game implements them (this game's
// answers are in client/shell/kit_answers.cpp).
#include <string_view>

namespace boomgrid {

class KitCallbacks {
 public:
  // Players entering and leaving the room ("J", "P"), and the reconnection
  // dropping everyone before it enters again.
  virtual void lobbex_player_login_handler(int player, std::string_view user_name, double player_user_id) = 0;
  virtual void lobbex_player_logout_handler(int player) = 0;
  virtual void lobbex_logout_everyone() = 0;
  // A chat line went into the room wait screen's chat list (`rw_chat_box_array`).
  virtual void rw_update_chat_box_text() = 0;
  // The room was full when the player came to enter it.
  virtual void lobbex_room_full_callback() = 0;
  // An error text of the server or the kit while no room list shows it.
  virtual void lobbex_server_error(std::string_view text) = 0;
  // A line whose envelope digest was wrong (`short_text` for the trace).
  virtual void lobbex_ether_pop(std::string_view text, std::string_view short_text) = 0;
  // A chat line of the player's own had words filtered out.
  virtual void lobbex_badword_callback() = 0;
  // The connection was given up after too many failed sends: the match stops.
  virtual void lobbex_connection_given_up() = 0;
  // The match chat bar: open, it holds the player still; the banner ad
  // makes room for it.
  virtual void clear_movement_keys() = 0;
  virtual void lx_chat_bar_hide_banner() = 0;
  virtual void lx_chat_bar_show_banner() = 0;

 protected:
  ~KitCallbacks() = default;
};

}  // namespace boomgrid
