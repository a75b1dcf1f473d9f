#pragma once
// The own walking speed: the base plus the character's buff, raised by a
// sprint, never above base + char_max_speed_limit. Speeds are pixels per
// 50 ms step; times are tms ms.
#include <cstdint>

namespace boomgrid::rules {

struct SpeedRules {
  double default_char_speed = 6;
  double char_max_speed_limit = 8;  // the most that buffs may add: the own speed never exceeds 14
  double speed_buff = 2;            // added by a sprint, to the base (not to the character's buff)
  double my_kind_speed_buff = 0;    // the character's own speed buff

  [[nodiscard]] double normal_speed() const { return default_char_speed + my_kind_speed_buff; }
  [[nodiscard]] double sprint_speed() const { return default_char_speed + speed_buff; }
  [[nodiscard]] double speed_limit() const { return default_char_speed + char_max_speed_limit; }
};

struct OwnSpeed {
  double my_speed = 6;
  int64_t speed_buff_timer = 0;  // tms ms at which the sprint ends; 0 while none runs
  [[nodiscard]] bool sprinting() const { return speed_buff_timer != 0; }
};

// A sprint from a speed pack (10000 ms), a power-up (30000 ms) or a touch of a
// sprinting player: the sprint speed until tms + duration. A new sprint
// replaces the end of a running one, shorter or longer.
void start_sprint(OwnSpeed& speed, int64_t tms, int64_t duration_ms, const SpeedRules& rules);

struct SpeedCheck {
  bool sprint_ended = false;   // remove the own trail and play "sfx_bonus_end"
  bool speed_changed = false;  // queue pl<plid>speed with `sent_speed` ...
  double sent_speed = 0;
  bool sprint_start = false;   // ... followed by pl<plid>sprint_start=1
  bool sprint_end = false;     // ... or by pl<plid>sprint_end=1 (back to the normal speed)
};

// `check_my_max_speed`, every step: ends a sprint whose time has passed, and
// when the own speed differs from the one last written to pl<plid>speed
// (`table_speed`, updated here), limits it and reports the change.
[[nodiscard]] SpeedCheck check_my_max_speed(OwnSpeed& speed, double& table_speed, int64_t tms, const SpeedRules& rules);

}  // namespace boomgrid::rules
