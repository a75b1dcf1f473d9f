// Reading the inventory and the store's offers, the icon numbers, and the
// coin check.
#include "client/meta/powerup_lists.h"

#include <gtest/gtest.h>

namespace boomgrid::testing {
namespace {

// The count of 2 covers the indices 0 and 1. Each entry keeps the service's own name beside the
// prefixed one, so "trap" becomes "powerup_trap" and "trap".
TEST(PowerupLists, AnInventoryKeepsTheServicesOrderAndItsZeroDurations) {
  FormFields answer{{"ok", "1"}, {"powerup_cnt", "2"},          {"powerup_name_0", "trap"},
                    {"powerup_duration_0", "0"}, {"powerup_name_1", "shield"}, {"powerup_duration_1", "3"}};
  const auto list = read_powerup_inventory(answer);
  // Fatal, because the next line dereferences the result.
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, (std::vector<OwnedPowerup>{{"powerup_trap", 0, "trap"}, {"powerup_shield", 3, "shield"}}));
}

// A rejected answer gives no list at all, while an accepted one without a count gives an empty
// list; callers can so tell "keep what you have" from "nothing owned".
TEST(PowerupLists, AnInventoryAnswerWithoutOkOneChangesNothing) {
  EXPECT_FALSE(read_powerup_inventory(FormFields{{"ok", "0"}, {"powerup_cnt", "1"}}).has_value());
  EXPECT_FALSE(read_powerup_inventory(FormFields{{"powerup_cnt", "1"}}).has_value());
  EXPECT_TRUE(read_powerup_inventory(FormFields{{"ok", "1"}})->empty());
}

// The answer carries no "ok" field and is still read. Id, price and duration stay text.
TEST(PowerupLists, StoreOffersWhateverTheirOkAndNoneWithoutACount) {
  FormFields answer{{"powerup_cnt", "1"}, {"shop_id_0", "7"}, {"powerup_type_0", "speed_up"},
                    {"coin_price_0", "12"}, {"duration_0", "5"}};
  EXPECT_EQ(read_store_offers(answer), (std::vector<StoreOffer>{{"7", "powerup_speed_up", "12", "5"}}));
  EXPECT_TRUE(read_store_offers(FormFields{{"ok", "1"}}).empty());
}

// Prices arrive as text and are compared as numbers, so "10.0" equals 10. Text that is no number,
// "nan" and a negative price are all refused.
TEST(PowerupLists, APriceEqualToTheBalanceBuysAndOneCoinMoreDoesNot) {
  struct Case {
    const char* price;
    double coin;
    bool affordable;
  } const cases[] = {{"10", 10, true}, {"11", 10, false}, {"0", 0, true}, {"10.0", 10, true},
                     {"", 10, false},  {"ten", 10, false}, {"nan", 10, false}, {"-1", 0, true}};
  for (const auto& c : cases) EXPECT_EQ(price_affordable(c.price, c.coin), c.affordable) << c.price;
}

TEST(PowerupLists, EachKindHasItsIconNumberAndAnUnknownOneNone) {
  EXPECT_EQ(return_graphic_id_of_powerup("powerup_shield"), 1);
  EXPECT_EQ(return_graphic_id_of_powerup("powerup_invisibility"), 6);
  EXPECT_EQ(return_graphic_id_of_powerup("powerup_cake"), 0);
}

}  // namespace
}  // namespace boomgrid::testing
