#pragma once
// The fields of the meta screens, by part. Each part says when it is reset.
#include <cstdint>
#include <string>
#include <vector>

#include "client/meta/badge_counting.h"
#include "client/meta/owned_powerup.h"
#include "client/meta/powerup_lists.h"
#include "client/platform/display/display_object.h"

namespace boomgrid {

// The ad policy: reset by every lobby set-up.
struct AdFields {
  bool ads_visible = false;  // the game considers a banner up (possibly hidden by a menu or the chat)
};

// The lobby's high-score panel: made once per lobby scene by the lobby set-up.
struct HighscoreFields {
  DisplayHandle gui_highscore;         // the panel
  DisplayHandle button_holder;         // highscore_list_button with its label
};

// Badges. The buckets and the popup queue (with its timer) are emptied by
// every login screen set-up; the list is rebuilt on each opening of the
// character details.
struct BadgeListEntry {
  std::string badge_name;        // the display text
  std::string badge_image_url;   // the image key
  bool badge_displayobject = false;  // its image loaded (the views show it from the image store)
};
struct BadgeFields {
  BadgeBuckets badge_bucket_array;
  BadgePopupQueue badges_to_pop_array;  // and badge_popup_timer
  std::vector<BadgeListEntry> badge_objects;
  int64_t badge_loader_ptr = -1;
  int64_t badge_page = 0;
  int64_t badge_list_generation = 0;  // answers of an older list's loads are dropped
};

// The power-up inventory (for the run; replaced by every good answer) and the
// store of the panel (rebuilt on each opening).
struct StoreFields {
  std::vector<OwnedPowerup> my_powerups_array;
  // Inventory requests sent so far: only the newest one's answer is taken,
  // so a slow answer to an older request (the panel's opening, before a
  // purchase) cannot put back a list without what was bought since.
  int powerups_requests_sent = 0;
  std::vector<StoreOffer> powerup_store_item_array;
  int powerup_store_page = 1;
};

// The lobby's menu, help panel and buttons (made once per lobby scene), and
// the clouds' wind (1 at every lobby set-up, changed by chance in matches).
struct MenuFields {
  DisplayHandle gui_main_menu;
  DisplayHandle help_controls;
  DisplayHandle settings_button;    // gui_settings_button in its holder
  DisplayHandle more_games_button;  // gui_more_games_button_room_selection in its holder
  double cloud_wind_speed = 1;      // pixels per display frame
};

// The credits roll: its pause flag, false at every opening.
struct CreditsFields {
  bool temp_credits_pause = false;
};

struct MetaFields {
  AdFields ads;
  MenuFields menus;
  CreditsFields credits;
  HighscoreFields highscores;
  BadgeFields badges;
  StoreFields store;
};

}  // namespace boomgrid
