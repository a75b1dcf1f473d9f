#pragma once
// Bonus packs released by destroyed light blocks, the six bonus kinds, the
// bought power-ups applied at each match start, and the sprint passed on by
// touch. Effects apply to the own player only; the others see the results
// (speed, sprint, invisibility, shield) through its messages.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/own_player.h"

namespace boomgrid::rules {

enum class BonusKind { bomb_up = 1, fire_up = 2, speed = 3, invisibility = 4, silver_coin = 5, gold_coin = 6 };

inline constexpr int64_t speed_buff_timer_max = 10000;          // sprint from a pack or a touch
inline constexpr int64_t invisibility_buff_timer_max = 10000;   // invisibility from a pack
inline constexpr int64_t powerup_buff_time = 30000;             // sprint and invisibility from a power-up
inline constexpr int silver_coin_value = 1;
inline constexpr int gold_coin_value = 3;
inline constexpr int max_powerup_icon_count = 6;
// A reach or bomb limit beyond this changes nothing on a 17 x 9 arena.
inline constexpr int max_bomb_limit = map_size_x * map_size_y;

struct BonusPack {
  Tile tile;
  int kind = 0;  // bonus_type; the pack's picture
};

// A player as the packs see it.
struct PackTaker {
  int id = 0;
  Tile tile;
  bool playing = false;  // figure shown: alive and not a spectator
};

struct TakenPack {
  BonusPack pack;
  int taker = 0;
};

// `bonuspack_enterframe` for every pack: a pack on the tile of a player in
// play is taken and leaves the list (by the first such player in id order);
// the caller applies it (give_me_bonus) when the taker is the own player.
[[nodiscard]] std::vector<TakenPack> take_bonus_packs(std::vector<BonusPack>& packs, std::span<const PackTaker> players);

struct BonusEffect {
  bool known_kind = false;          // 1..6; other kinds play the sound and show their name only
  bool sprint_started = false;      // start the own trail; the speed change goes out with sprint_start
  bool invisibility_started = false;
  int coins = 0;                    // add_coin (a logged-in player)
  std::string_view badge;           // got_bombplus, got_rangeplus, got_speed, or empty
};

// `give_me_bonus(kind)`'s effect on the own player at `tms`.
[[nodiscard]] BonusEffect give_me_bonus(OwnPlayerState& own, int kind, int64_t tms, const SpeedRules& rules);

// The bought power-ups by name ("powerup_shield" ...) and their ids, which are
// also the pictures of their icons: shield 1, bomb_up 2, speed_up 3, fire_up 4,
// trap 5, invisibility 6; 0 for an unknown name.
[[nodiscard]] int powerup_id(std::string_view name);

struct OwnedPowerup {
  std::string name;  // with the prefix "powerup_"
  int count = 0;     // matches left; only above 0 takes effect
};

struct PowerupApplication {
  std::vector<int> icons;  // pictures of gui_powerup1..6 in order; at most six
  bool sprint_started = false;
  bool invisibility_started = false;
  bool shield = false;
};

// `set_my_powerup_effects`: every owned power-up with a count above 0 acts,
// in list order (a seventh still acts but gets no icon; an unknown name acts
// not and gets none).
[[nodiscard]] PowerupApplication set_my_powerup_effects(OwnPlayerState& own, std::span<const OwnedPowerup> owned,
                                                        int64_t tms, const SpeedRules& rules);

// `sprint_contamination_check`: the own player, in play and not sprinting,
// catches the sprint of a sprinting player on its tile (the caller then
// starts it for speed_buff_timer_max).
[[nodiscard]] bool sprint_contamination_check(const OwnPlayerState& own, bool own_playing, Tile own_tile,
                                              Tile sprinter_tile);

}  // namespace boomgrid::rules
