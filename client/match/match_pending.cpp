// Steps of the match loop whose work is bombs, flames, bonus packs, sudden
// death, badges, clouds and ads. Each is empty on purpose: the loop calls it
// in its place, and the piece that fills it moves it into its own file.
#include "client/match/match.h"

namespace boomgrid {

void Match::sudden_death_run() {}
void Match::sudden_death_end() {}
void Match::sudden_death_reset() {}
void Match::run_bombs() {}
void Match::remove_all_bombs() { fields.bombs.clear(); }
void Match::remove_all_bonuspacks() {}
void Match::reset_independent_depth_arrays() {}
// Traps come with bombs: until then the trap button stays hidden.
void Match::handle_trap_gui() {
  if (DisplayObject* trap = find("gui_drop_trap")) trap->visible = false;
}
void Match::handle_clouds() {}
void Match::handle_badge_popups() {}
void Match::check_for_ads_to_show() {}
void Match::crown_last_man_standing(bool) {}
void Match::trigger_badge(std::string_view, int) {}
void Match::release_badge_buckets() {}
void Match::request_and_generate_my_powerups_array(int) {}
void Match::listen_for_bomb(int) {}
void Match::kill_player(int) {}
void Match::create_my_bomb(int) {}
void Match::listen_for_sprint_effect(int) {}

}  // namespace boomgrid
