/*
 * Turns collected packs and owned power-ups into changes of the own player's limits, shield,
 * traps, sprint and invisibility. `take_bonus_packs` decides who gets a pack and `give_me_bonus`
 * applies its kind, while `set_my_powerup_effects` applies owned power-ups by name. Both appliers
 * return what they started, so that the caller can do the rest, such as crediting coins.
 */
#include "bonus.h"

#include <algorithm>
#include <array>

namespace boomgrid::rules {
namespace {

// The position plus 1 is the id that `set_my_powerup_effects` switches on, so a new order here
// would exchange the effects.
constexpr std::array<std::string_view, 6> powerup_names{"powerup_shield", "powerup_bomb_up", "powerup_speed_up",
                                                        "powerup_fire_up", "powerup_trap", "powerup_invisibility"};

}  // namespace

std::vector<TakenPack> take_bonus_packs(std::vector<BonusPack>& packs, std::span<const PackTaker> players) {
  std::vector<TakenPack> taken;
  // If several players stand on the tile, the first in `players` gets the pack; one player can
  // take several packs in one call.
  std::erase_if(packs, [&](const BonusPack& pack) {
    for (const PackTaker& player : players) {
      if (!player.playing || player.tile != pack.tile) continue;
      taken.push_back({pack, player.id});
      return true;
    }
    return false;
  });
  return taken;
}

BonusEffect give_me_bonus(OwnPlayerState& own, int kind, int64_t tms, const SpeedRules& rules) {
  BonusEffect effect;
  effect.known_kind = kind >= 1 && kind <= 6;
  // A kind without a case changes nothing in `own`.
  switch (static_cast<BonusKind>(kind)) {
    case BonusKind::bomb_up:
      own.my_bomb_limit = std::min(own.my_bomb_limit + 1, max_bomb_limit);
      effect.badge = "got_bombplus";
      break;
    case BonusKind::fire_up:
      // The stored size may reach `map_size_x`, one more than `max_bomb_reach`; `create_my_bomb`
      // cuts it when a bomb is dropped.
      own.my_bomb_exp_size = std::min(own.my_bomb_exp_size + 1, map_size_x);
      effect.badge = "got_rangeplus";
      break;
    case BonusKind::speed:
      start_sprint(own.speed, tms, speed_buff_timer_max, rules);
      effect.sprint_started = true;
      effect.badge = "got_speed";
      break;
    case BonusKind::invisibility:
      start_invisibility(own, tms, invisibility_buff_timer_max);
      effect.invisibility_started = true;
      break;
    case BonusKind::silver_coin: effect.coins = silver_coin_value; break;
    case BonusKind::gold_coin: effect.coins = gold_coin_value; break;
  }
  return effect;
}

int powerup_id(std::string_view name) {
  const auto found = std::find(powerup_names.begin(), powerup_names.end(), name);
  return found == powerup_names.end() ? 0 : static_cast<int>(found - powerup_names.begin()) + 1;
}

PowerupApplication set_my_powerup_effects(OwnPlayerState& own, std::span<const OwnedPowerup> owned, int64_t tms,
                                          const SpeedRules& rules) {
  PowerupApplication application;
  for (const OwnedPowerup& powerup : owned) {
    const int id = powerup_id(powerup.name);
    // The count only decides whether the effect applies: three of one power-up in an entry still
    // give one step.
    if (powerup.count <= 0 || id == 0) continue;
    switch (id) {
      case 1:
        own.shield = true;
        application.shield = true;
        break;
      case 2: own.my_bomb_limit = std::min(own.my_bomb_limit + 1, max_bomb_limit); break;
      case 3:
        start_sprint(own.speed, tms, powerup_buff_time, rules);
        application.sprint_started = true;
        break;
      case 4: own.my_bomb_exp_size = std::min(own.my_bomb_exp_size + 1, map_size_x); break;
      case 5: own.my_traps_enabled = true; break;
      case 6:
        start_invisibility(own, tms, powerup_buff_time);
        application.invisibility_started = true;
        break;
    }
    // Only the icons are limited; power-ups beyond that number still take effect.
    if (static_cast<int>(application.icons.size()) < max_powerup_icon_count) application.icons.push_back(id);
  }
  return application;
}

// A player already sprinting catches nothing, so contact cannot renew a running sprint.
bool sprint_contamination_check(const OwnPlayerState& own, bool own_playing, Tile own_tile, Tile sprinter_tile) {
  return own_playing && !own.speed.sprinting() && own_tile == sprinter_tile;
}

}  // namespace boomgrid::rules
