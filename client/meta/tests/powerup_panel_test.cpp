// The power-up panel: the inventory rows, the store's pages, buying with
// the coin check, the fresh list after a purchase, and the list handed on.
#include "client/meta/tests/meta_rig.h"
#include "client/platform/display/text_field.h"

namespace boomgrid::testing {
namespace {

// A missing field reads as "<absent>", so it cannot pass for a field with an empty text.
std::string text_of(const DisplayObject& scope, std::string_view name) {
  auto* field = scope.find_as<TextField>(name);
  return field != nullptr ? field->text() : "<absent>";
}

// Builds an accepted answer with fields numbered from 0. A vector of pairs, not a map, keeps the
// order and allows the same kind twice.
FormFields inventory(const std::vector<std::pair<std::string, int>>& kinds) {
  FormFields answer{{"ok", "1"}};
  answer.set("powerup_cnt", static_cast<long long>(kinds.size()));
  for (size_t i = 0; i < kinds.size(); ++i) {
    answer.set("powerup_name_" + std::to_string(i), kinds[i].first);
    answer.set("powerup_duration_" + std::to_string(i), kinds[i].second);
  }
  return answer;
}

// Makes each offer recognisable by its numbers: with the default price, index 4 has shop id 104,
// price 14 and duration 15.
FormFields offers(int count, int price = 10) {
  FormFields answer{{"ok", "1"}};
  answer.set("powerup_cnt", count);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    answer.set("shop_id_" + n, 100 + i);
    answer.set("powerup_type_" + n, "shield");
    answer.set("coin_price_" + n, price + i);
    answer.set("duration_" + n, 3 * (i + 1));
  }
  return answer;
}

// The character details' power-up panel, as the login menu holds it.
class PowerupPanel : public ::testing::Test {
 protected:
  PowerupPanel() {
    auto panel = std::make_shared<DisplayObject>("gui_my_powerups");
    // Starts hidden, so that a test finding it visible proves that Meta opened it.
    panel->visible = false;
    panel->add_child(std::make_shared<TextField>("txt_my_powerups_title"));
    panel->add_child(std::make_shared<DisplayObject>("gui_my_powerups_exit_button"));
    panel->add_child(std::make_shared<DisplayObject>("gui_powerup_list_holder"));
    rig.host.screen->add_child(panel);
    rig.stage.root().add_child(rig.host.screen);
  }
  DisplayObject& panel() { return *rig.host.screen->find("gui_my_powerups"); }
  // The fixture does not build this node; it can be found only after Meta has opened the panel,
  // and so can the items and rows inside it.
  DisplayObject& content() { return *panel().find("gui_my_powerups_content"); }
  // Items and rows are numbered from 1 while the service's fields start at 0, so item(1) on the
  // first page shows offer 0.
  DisplayObject& item(int k) { return *content().find("gui_powerup_store_item" + std::to_string(k)); }
  DisplayObject& row(int k) { return *content().find("gui_my_powerup_" + std::to_string(k)); }
  bool shown(std::string_view name) { return content().find(name)->visible; }
  void click(DisplayObject& control) { rig.meta.powerup_store_click(control); }
  void open_store(int count, int price = 10) {
    rig.meta.open_powerup_store("shield");
    // Takes the oldest waiting call, so a test must take or clear any earlier request before it
    // opens the store.
    WebCall call = rig.host.take_call();
    EXPECT_EQ(call.function, "shop_get_inventory");
    EXPECT_EQ(call.fields.value_or("powerup_type"), "shield");
    call.answer(offers(count, price));
  }

  MetaRig rig;
};

// The button and the direct request are both stopped for a negative user id, so no web call is
// queued by either.
TEST_F(PowerupPanel, AGuestGetsThePopupAndNoRequest) {
  rig.host.user_id = -5;
  rig.meta.gui_my_powerups_button();
  EXPECT_EQ(rig.host.popups, (std::vector<std::string>{"<powerups_na_in_guest_mode>"}));
  EXPECT_TRUE(rig.host.calls.empty());
  rig.meta.request_and_generate_my_powerups_array(1);
  EXPECT_TRUE(rig.host.calls.empty());
}

TEST_F(PowerupPanel, EightKindsShowSixRowsAndAZeroDurationIsListed) {
  rig.meta.gui_my_powerups_button();
  EXPECT_TRUE(panel().visible);
  EXPECT_EQ(text_of(panel(), "txt_my_powerups_title"), "<my_powerups>");
  WebCall call = rig.host.take_call();
  EXPECT_EQ(call.function, "player_get_powerups");
  // The id is held as a double but must be sent as "17", without decimals.
  EXPECT_EQ(call.fields.value_or("player_id"), "17");
  EXPECT_EQ(call.fields.value_or("decrement"), "0");
  // Eight entries with two kinds repeated: the rows stop at six, yet the whole list of eight is
  // handed to the host below.
  call.answer(inventory({{"trap", 0}, {"shield", 3}, {"bomb_up", 1}, {"speed_up", 2}, {"fire_up", 4},
                         {"invisibility", 5}, {"shield", 6}, {"trap", 7}}));
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(row(k).visible) << k;
  EXPECT_EQ(text_of(row(1), "powerup_name"), "<powerup_trap>");
  EXPECT_EQ(text_of(row(1), "powerup_duration"), "<duration>: 0");
  // The icon's frame is the icon number of the kind: 5 for the trap, 1 for the shield.
  EXPECT_EQ(row(1).find("gui_powerup_icon_holder")->current_frame(), 5);
  EXPECT_EQ(row(2).find("gui_powerup_icon_holder")->current_frame(), 1);
  // Fatal, because the next line indexes the first hand-over.
  ASSERT_EQ(rig.host.handed_powerups.size(), 1U);
  EXPECT_EQ(rig.host.handed_powerups[0].size(), 8U);
}

// With nothing owned there is no row to buy more from: the inventory's store
// button asks for every kind's offers, and shows only on the inventory.
TEST_F(PowerupPanel, TheStoreButtonOfTheInventoryAsksForEveryKind) {
  rig.meta.open_my_powerups();
  rig.host.take_call().answer(inventory({}));
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(row(k).visible) << k;
  DisplayObject* button = content().find("gui_powerup_store_open_button");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->shown());
  EXPECT_EQ(text_of(content(), "txt_open_store"), "<powerup_store>");
  click(*button);
  WebCall call = rig.host.take_call();
  EXPECT_EQ(call.function, "shop_get_inventory");
  // The fallback tells a field that was left out from one that was sent.
  EXPECT_EQ(call.fields.value_or("powerup_type", "<absent>"), "");
  call.answer(offers(5));
  // Frame 2 of the content is the store and frame 1 the inventory.
  EXPECT_EQ(content().current_frame(), 2);
  EXPECT_FALSE(button->shown());
  EXPECT_TRUE(item(1).visible);
}

// A page holds four offers. Five give a page of four and a page of one; four is the edge case that
// must not produce an empty second page.
TEST_F(PowerupPanel, FiveOffersAreTwoPagesAndExactlyFourAreOneWithoutButtons) {
  rig.meta.open_my_powerups();
  // Drops the inventory request unanswered, so that open_store finds its own request at the front
  // of the queue.
  rig.host.calls.clear();
  open_store(5);
  EXPECT_EQ(content().current_frame(), 2);
  EXPECT_EQ(text_of(panel(), "txt_my_powerups_title"), "<powerup_store>");
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(item(k).visible);
  EXPECT_FALSE(shown("gui_powerup_store_page_prev"));
  EXPECT_TRUE(shown("gui_powerup_store_page_next"));
  EXPECT_EQ(text_of(item(1), "powerup_description"), "<duration>: 3 <match>");
  click(*content().find("gui_powerup_store_page_next"));
  EXPECT_TRUE(item(1).visible);
  for (int k = 2; k <= 4; ++k) EXPECT_FALSE(item(k).visible);
  // The first item of the second page is offer index 4, hence shop id 100 + 4.
  EXPECT_EQ(text_of(item(1), "powerup_data_shop_id"), "104");
  EXPECT_TRUE(shown("gui_powerup_store_page_prev"));
  EXPECT_FALSE(shown("gui_powerup_store_page_next"));

  // Opened while the second page is showing: the new offers must start again from the first page,
  // or items 1 to 4 would not all be visible.
  open_store(4);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(item(k).visible);
  EXPECT_FALSE(shown("gui_powerup_store_page_prev"));
  EXPECT_FALSE(shown("gui_powerup_store_page_next"));
}

TEST_F(PowerupPanel, APriceEqualToTheBalanceBuysAndOneCoinMoreSaysNotEnoughCoins) {
  rig.host.coin = 10;
  rig.meta.open_my_powerups();
  rig.host.calls.clear();
  open_store(2, 10);  // prices 10 and 11
  // The price of 11 against 10 coins is turned down on the client, so the popup appears and no
  // request is queued.
  click(*item(2).find("gui_powerup_store_item_buy"));
  EXPECT_EQ(rig.host.popups, (std::vector<std::string>{"<not_enough_coins>"}));
  EXPECT_TRUE(rig.host.calls.empty());

  click(*item(1).find("gui_powerup_store_item_buy"));
  WebCall buy = rig.host.take_call();
  EXPECT_EQ(buy.function, "shop_buy_powerup");
  EXPECT_EQ(buy.fields.value_or("shop_id"), "100");
  EXPECT_EQ(buy.fields.value_or("player_id"), "17");
  // The loading sign stays up from the request until its answer runs.
  EXPECT_TRUE(rig.host.loading_shown);
  // The balance is taken from the reply's "coin" field. Running this answer also queues the
  // inventory request taken below.
  buy.answer(FormFields{{"ok", "1"}, {"coin", "0"}});
  EXPECT_FALSE(rig.host.loading_shown);
  EXPECT_EQ(rig.host.coin, 0);
  EXPECT_EQ(rig.host.popups.back(), "<bought_powerup>");
  // The inventory opens again and asks for the fresh list.
  EXPECT_EQ(content().current_frame(), 1);
  WebCall fresh = rig.host.take_call();
  EXPECT_EQ(fresh.function, "player_get_powerups");
  fresh.answer(inventory({{"shield", 3}}));
  EXPECT_EQ(text_of(row(1), "powerup_duration"), "<duration>: 3");
  // The exit button goes through the same click handler as the store's controls; closing also
  // refreshes the user details once.
  rig.meta.powerup_store_click(*panel().find("gui_my_powerups_exit_button"));
  EXPECT_FALSE(panel().visible);
  EXPECT_EQ(rig.host.user_details_refreshes, 1);
}

// The inventory asked for at the panel's opening is answered only after the
// purchase's fresh list: its older list must not take the bought shield away.
TEST_F(PowerupPanel, AnOlderInventoryAnswerArrivingLastChangesNothing) {
  rig.host.coin = 10;
  rig.meta.open_my_powerups();
  // Held back instead of answered, which leaves the queue empty for open_store and allows the late
  // reply further down.
  WebCall opening = rig.host.take_call();
  open_store(1, 10);
  click(*item(1).find("gui_powerup_store_item_buy"));
  rig.host.take_call().answer(FormFields{{"ok", "1"}, {"coin", "0"}});
  WebCall fresh = rig.host.take_call();
  EXPECT_EQ(fresh.function, "player_get_powerups");
  fresh.answer(inventory({{"shield", 3}}));
  // The late reply is well formed and says that nothing is owned, so it can be rejected only for
  // its age. Both the stored list and the visible row are checked afterwards.
  opening.answer(inventory({}));
  ASSERT_EQ(rig.meta.store.my_powerups_array.size(), 1u);
  EXPECT_EQ(rig.meta.store.my_powerups_array[0].service_name, "shield");
  EXPECT_EQ(text_of(row(1), "powerup_duration"), "<duration>: 3");
}

TEST_F(PowerupPanel, ARefusedPurchaseShowsTheServicesTextAndKeepsTheStoreAndTheBalance) {
  // 50 coins cover the price of 10, so the coin check passes and the refusal comes from the
  // service.
  rig.host.coin = 50;
  rig.meta.open_my_powerups();
  rig.host.calls.clear();
  open_store(1);
  click(*item(1).find("gui_powerup_store_item_buy"));
  rig.host.take_call().answer(FormFields{{"ok", "0"}, {"error", "Sold out today"}});
  // No brackets: the service's error text is shown as received, not looked up as a language key.
  EXPECT_EQ(rig.host.popups.back(), "Sold out today");
  EXPECT_EQ(rig.host.coin, 50);
  EXPECT_EQ(content().current_frame(), 2);
  EXPECT_FALSE(rig.host.loading_shown);
}

TEST_F(PowerupPanel, TheMatchStartCountsTheMatchAndHandsOnTheAnswerAndABadAnswerChangesNothing) {
  // The argument becomes the "decrement" field: 1 here, against the 0 sent when the panel opens.
  // The panel is never opened in this test, so the answer must be handled without its rows.
  rig.meta.request_and_generate_my_powerups_array(1);
  WebCall call = rig.host.take_call();
  EXPECT_EQ(call.fields.value_or("decrement"), "1");
  call.answer(inventory({{"shield", 2}}));
  EXPECT_EQ(rig.meta.store.my_powerups_array, (std::vector<OwnedPowerup>{{"powerup_shield", 2, "shield"}}));
  rig.meta.request_and_generate_my_powerups_array(1);
  // A refused answer neither empties the stored list nor hands anything on, so both counts stay at
  // 1.
  rig.host.take_call().answer(FormFields{{"ok", "0"}});
  EXPECT_EQ(rig.meta.store.my_powerups_array.size(), 1U);
  EXPECT_EQ(rig.host.handed_powerups.size(), 1U);
}

}  // namespace
}  // namespace boomgrid::testing
