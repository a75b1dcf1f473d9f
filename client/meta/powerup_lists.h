#pragma once
// The power-up inventory and the store's offers as the web service sends
// them, the kinds' icon numbers, and the coin check before a purchase.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/meta/owned_powerup.h"
#include "common/form_fields.h"

namespace boomgrid {

// A service name becomes its kind's key: text key, effect key and, with
// "_id", the name of its icon number.
[[nodiscard]] inline std::string powerup_key(std::string_view service_name) {
  return "powerup_" + std::string(service_name);
}

// The kinds' icon numbers, set once at set-up as the entries
// `powerup_shield_id` ... `powerup_invisibility_id`: one look per number in
// every icon holder.
struct PowerupIcon {
  std::string_view entry;
  int icon;
};
inline constexpr PowerupIcon kPowerupIcons[] = {
    {"powerup_shield_id", 1}, {"powerup_bomb_up_id", 2}, {"powerup_speed_up_id", 3},
    {"powerup_fire_up_id", 4}, {"powerup_trap_id", 5},    {"powerup_invisibility_id", 6},
};
// The icon number of a kind's key; 0 for a kind the game does not know.
[[nodiscard]] int return_graphic_id_of_powerup(std::string_view key);

// The inventory of a `player_get_powerups` answer; nullopt unless `ok` is 1.
[[nodiscard]] std::optional<std::vector<OwnedPowerup>> read_powerup_inventory(const FormFields& answer);

// One offer of the store.
struct StoreOffer {
  std::string shop_id;
  std::string key;
  std::string price;  // as the service sent it; compared as a number
  std::string duration;
  bool operator==(const StoreOffer&) const = default;
};
// The offers of a `shop_get_inventory` answer, whatever its `ok`; none
// without `powerup_cnt`.
[[nodiscard]] std::vector<StoreOffer> read_store_offers(const FormFields& answer);

inline constexpr size_t kOffersPerPage = 4;
inline constexpr size_t kInventoryRows = 6;

// An offer can be bought when its price, read as a number, is at most the
// balance; a price that is no number never can.
[[nodiscard]] bool price_affordable(std::string_view price, double coin);

}  // namespace boomgrid
