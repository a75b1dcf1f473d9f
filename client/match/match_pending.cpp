// Steps of the match loop whose work is bombs, flames, bonus packs and sudden
// death. Each is empty on purpose: the loop calls it in its place, and the
// piece that fills it moves it into its own file. Badges, clouds and ads go
// to the meta screens through the host.
#include "client/match/match.h"
#include "client/match/wire_values.h"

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
void Match::handle_clouds() {
  if (MatchMeta* meta = host_.meta()) meta->handle_clouds();
}
void Match::handle_badge_popups() {
  if (MatchMeta* meta = host_.meta()) meta->handle_badge_popups();
}
// A banner only while the player is not playing.
void Match::check_for_ads_to_show() {
  MatchMeta* meta = host_.meta();
  if (meta == nullptr) return;
  const SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  const auto shown = [this](std::string_view name) {
    const DisplayObject* object = find(name);
    return object != nullptr && object->visible;
  };
  meta->check_for_ads_to_show({.spectator = table_is_one(table, pl(plid, "spectator")),
                               .dead = table_is_one(table, pl(plid, "dead")),
                               .loading_popup_shown = shown("loading_popup"),
                               .tms_loading_shown = shown("tms_loading")});
}
void Match::crown_last_man_standing(bool) {}
void Match::trigger_badge(std::string_view badge, int amount) {
  if (MatchMeta* meta = host_.meta()) meta->trigger_badge(badge, amount);
}
void Match::release_badge_buckets() {
  if (MatchMeta* meta = host_.meta()) meta->release_badge_buckets();
}
void Match::request_and_generate_my_powerups_array(int decrement) {
  if (MatchMeta* meta = host_.meta()) meta->request_and_generate_my_powerups_array(decrement);
}
void Match::listen_for_bomb(int) {}
void Match::kill_player(int) {}
void Match::create_my_bomb(int) {}
void Match::listen_for_sprint_effect(int) {}

}  // namespace boomgrid
