// Operations that the screen flow calls at the right moment but whose work
// belongs to subsystems built later. Each is empty on purpose: the step is
// in its place in the entry action, and the subsystem that owns it moves the
// definition into its own folder when it fills it.
#include "client/shell/game_root.h"

namespace boomgrid {


// The lobby and the match (client/match, client/lobbex).
// The match's controls and arena are wired when its panel is made, on match entry.
void GameRoot::set_onscreen_gui() {}
void GameRoot::set_mobile_bg() {}
void GameRoot::reset_gui_powerup_icons_holder() {}

}  // namespace boomgrid
