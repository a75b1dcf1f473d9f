#pragma once
// What the match calls of the meta screens, once per frame or at its
// moments: the ad policy (and, as they join, the badge counting and popups,
// the power-up list at a match start, the clouds and the help panel). Meta
// implements it; the match holds a MatchMeta& and knows nothing else of it.

#include <string_view>

namespace boomgrid {

// What the ad policy reads of the match each frame.
struct AdConditions {
  bool spectator = false;            // pl<plid>spectator is 1
  bool dead = false;                 // pl<plid>dead is 1
  bool loading_popup_shown = false;  // the get-ready popup before the next match
  bool tms_loading_shown = false;    // the shared clock is still unknown
};

class MatchMeta {
 public:
  // A banner is wanted while the player is not playing: spectating, dead,
  // waiting for the next match, or waiting for the clock.
  virtual void check_for_ads_to_show(const AdConditions& now) = 0;

  // Badge counting: one event of the own player (nothing for a guest), and
  // at each match end, right after counting matches_played, the release.
  virtual void trigger_badge(std::string_view counter_name, int amount = 1) = 0;
  virtual void release_badge_buckets() = 0;
  // Once per match frame: the popups of earned badges, 5 s each.
  virtual void handle_badge_popups() = 0;
  // At each match start with 1: the service counts the match and its answer
  // goes to MetaHost::set_my_powerup_effects.
  virtual void request_and_generate_my_powerups_array(int decrement) = 0;
  // The arena's clouds: each match frame, and placed anew on the match
  // screen's first frame, which also shows the controls help to players of
  // the first levels.
  virtual void handle_clouds() = 0;
  virtual void reset_all_clouds() = 0;
  virtual void match_first_frame(int level) = 0;

 protected:
  ~MatchMeta() = default;
};

}  // namespace boomgrid
