#pragma once
// The own player's abilities during a match: bomb limit and reach, the own
// bombs and traps on the map, speed and sprint, invisibility, shield, traps.
// Each client decides only about its own player; the others learn the visible
// results from its messages.
#include <cstdint>

#include "client/match/rules/own_speed.h"

namespace boomgrid::rules {

struct OwnPlayerState {
  int my_bomb_limit = 1;             // own bombs that may lie on the map at once
  int my_bomb_exp_size = 1;          // reach of own flames, before the character's range buff
  int my_active_bomb_number = 0;     // own bombs on the map
  int my_active_trap_number = 0;     // own traps on the map
  int64_t my_trap_id_counter = 0;    // traps laid in this room visit; kept across matches
  OwnSpeed speed;
  bool invisible = false;            // pl<plid>invisibility
  int64_t invisibility_buff_timer = 0;  // tms ms at which invisibility ends
  bool shield = false;               // pl<plid>shld; lasts until it absorbs a hit, across match starts
  bool my_traps_enabled = false;     // the trap power-up of this match
};

// `start_new_game`'s part for the own player: limit and reach 1, no traps, no
// bombs of its own on the map, the character's normal speed. A running sprint
// ends with it, so that no trail outlives the speed it stands for. The shield,
// invisibility and the trap id counter stay.
void start_new_game(OwnPlayerState& own, const SpeedRules& rules);

// Invisibility from a pack (10000 ms) or a power-up (30000 ms) until tms + duration.
void start_invisibility(OwnPlayerState& own, int64_t tms, int64_t duration_ms);
// Ends invisibility once tms has passed its end; true in the step it ends.
[[nodiscard]] bool check_invisibility_end(OwnPlayerState& own, int64_t tms);

// Opacity of a figure (and of another player's name tag) while invisible or not.
[[nodiscard]] constexpr double figure_opacity(bool invisible) { return invisible ? 0.1 : 1.0; }

}  // namespace boomgrid::rules
