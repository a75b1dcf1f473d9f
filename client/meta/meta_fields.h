#pragma once
// The fields of the meta screens, by part. Each part says when it is reset.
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

struct MetaFields {
  AdFields ads;
  HighscoreFields highscores;
};

}  // namespace boomgrid
