// Steps of the match loop that reach the meta screens through the host:
// clouds, badge counting and popups, the ad policy, the power-up list; and
// the depth lists, still empty (the loop calls it in its place).
#include "client/match/match.h"
#include "client/match/wire_values.h"

namespace boomgrid {

void Match::reset_independent_depth_arrays() {}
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
void Match::trigger_badge(std::string_view badge, int amount) {
  if (MatchMeta* meta = host_.meta()) meta->trigger_badge(badge, amount);
}
void Match::release_badge_buckets() {
  if (MatchMeta* meta = host_.meta()) meta->release_badge_buckets();
}
void Match::request_and_generate_my_powerups_array(int decrement) {
  if (MatchMeta* meta = host_.meta()) meta->request_and_generate_my_powerups_array(decrement);
}

}  // namespace boomgrid
