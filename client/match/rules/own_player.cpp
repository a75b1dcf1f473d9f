/*
 * Resets the own player's abilities for a new match and runs the invisibility timer.
 */
#include "own_player.h"

namespace boomgrid::rules {

void start_new_game(OwnPlayerState& own, const SpeedRules& rules) {
  own.my_bomb_limit = 1;
  own.my_bomb_exp_size = 1;
  own.my_active_bomb_number = 0;
  own.my_active_trap_number = 0;
  own.my_traps_enabled = false;
  own.speed.my_speed = rules.normal_speed();
  own.speed.speed_buff_timer = 0;
}

void start_invisibility(OwnPlayerState& own, int64_t tms, int64_t duration_ms) {
  own.invisible = true;
  own.invisibility_buff_timer = tms + duration_ms;
}

bool check_invisibility_end(OwnPlayerState& own, int64_t tms) {
  // The end time itself still counts as invisible: started at 1000 for 10000 ms, it ends in the
  // first step after 11000.
  if (!own.invisible || own.invisibility_buff_timer >= tms) return false;
  own.invisible = false;
  return true;
}

}  // namespace boomgrid::rules
