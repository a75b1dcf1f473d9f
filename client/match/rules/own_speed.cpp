#include "own_speed.h"

#include <algorithm>

namespace boomgrid::rules {

void start_sprint(OwnSpeed& speed, int64_t tms, int64_t duration_ms, const SpeedRules& rules) {
  speed.my_speed = rules.sprint_speed();
  speed.speed_buff_timer = tms + duration_ms;
}

SpeedCheck check_my_max_speed(OwnSpeed& speed, double& table_speed, int64_t tms, const SpeedRules& rules) {
  SpeedCheck check;
  if (speed.sprinting() && speed.speed_buff_timer < tms) {
    speed.speed_buff_timer = 0;
    speed.my_speed = rules.normal_speed();
    check.sprint_ended = true;
  }
  // Limited before the comparison, so a speed above the limit is reported
  // once, as the limit, and not again in every step.
  speed.my_speed = std::min(speed.my_speed, rules.speed_limit());
  if (table_speed == speed.my_speed) return check;
  table_speed = speed.my_speed;
  check.speed_changed = true;
  check.sent_speed = speed.my_speed;
  check.sprint_end = speed.my_speed == rules.normal_speed();
  check.sprint_start = !check.sprint_end;
  return check;
}

}  // namespace boomgrid::rules
