/*
 * Holds the fixed pairs of text field path and language key for the login menu and hands out one
 * panel's group by its number.
 */
#include "client/web/login_labels.h"

#include <array>
#include <cstddef>

namespace boomgrid {

const std::vector<LoginLabel>& login_panel_labels(int panel) {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference. The groups' order is the panel numbering; moving one would put its labels
  // on another panel.
  static const std::array<std::vector<LoginLabel>, 4> labels{{
      {{"txt_login_title", "login"},
       {"txt_user_name", "user_name"},
       {"txt_password", "password"},
       {"txt_remember_me", "remember_me"},
       {"button_login.txt_login", "login"},
       {"button_register.txt_register", "register"},
       {"button_play_as_guest.txt_play_as_guest", "play_as_guest"}},
      {{"txt_register_title", "register"},
       {"txt_register_user_name", "user_name"},
       {"txt_register_password", "password"},
       {"txt_e_mail", "e_mail"},
       {"button_create_account.txt_create_account", "create_account"},
       {"button_return_to_login.txt_return_to_login", "return_to_login"}},
      {{"txt_choose_character", "choose_character"},
       {"char_choose_button_done.txt_done", "done"},
       {"gui_my_badges_button.txt_my_badges", "my_badges"},
       {"gui_my_powerups_button.txt_my_powerups", "my_powerups"},
       {"gui_button_change_pass.txt_change_password", "change_password"},
       {"button_return_to_login2.txt_return_to_login2", "return_to_login"},
       {"button_quick_game.txt_quick_game", "quick_game"},
       {"button_join_create_game.txt_join_create_game", "join_create_game"},
       {"gui_txt_my_badges", "my_badges"},
       {"txt_my_powerups_title", "my_powerups"}},
      {{"txt_change_password_title", "change_password"},
       {"txt_old_password", "old_password"},
       {"txt_new_password", "new_password"},
       {"txt_new_passwordagain", "new_passwordagain"},
       {"gui_pass_change_done.txt_pass_change_done", "done"},
       {"gui_pass_change_cancel.txt_pass_change_cancel", "exit"}},
  }};
  // Static too, since a reference to a local vector would dangle after the return.
  static const std::vector<LoginLabel> none;
  // Must come before the subtraction: panel 0 would give -1, which the cast turns into a huge
  // index.
  if (panel < 1 || panel > 4) return none;
  // Panels count from 1, the array from 0: panel 3 reads index 2, the group that begins with
  // txt_choose_character.
  return labels[static_cast<size_t>(panel - 1)];
}

}  // namespace boomgrid
