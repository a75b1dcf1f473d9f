// The room wait screen's slot list and what the creator announces of it.
#include "client/match/room_slots.h"

#include <gtest/gtest.h>

namespace boomgrid {
namespace {

TEST(RoomSlots, ThreePlacesTwoSeatedAndTheStartAnnouncement) {
  SlotList slots = empty_slots(3);
  ASSERT_TRUE(seat_player(slots, 1));
  ASSERT_TRUE(seat_player(slots, 2));
  EXPECT_EQ(slot_announcement(slots, true),
            "&player_slots_updated=1&transfer_player_slot_1=1&transfer_player_slot_2=2&transfer_player_slot_3=0"
            "&start_the_game=1");
  EXPECT_EQ(seated_count(slots), 2);
}

TEST(RoomSlots, ALeaverFreesItsSlotForTheNextArrival) {
  SlotList slots = empty_slots(4);
  for (int player : {1, 2, 3, 4}) ASSERT_TRUE(seat_player(slots, player));
  EXPECT_FALSE(seat_player(slots, 5));  // full
  ASSERT_TRUE(unseat_player(slots, 2));
  EXPECT_FALSE(unseat_player(slots, 2));
  ASSERT_TRUE(seat_player(slots, 5));
  EXPECT_EQ(slots, (SlotList{0, 1, 5, 3, 4}));
}

TEST(RoomSlots, SwapsAndTheListOthersAdopt) {
  SlotList slots{0, 1, 2, 3, 4};
  swap_slots(slots, 1, 3);
  swap_slots(slots, 2, 2);
  swap_slots(slots, 0, 9);  // outside the list: nothing
  EXPECT_EQ(slots, (SlotList{0, 3, 2, 1, 4}));
  SharedTable table{{"transfer_player_slot_1", "3"}, {"transfer_player_slot_2", "2"},
                    {"transfer_player_slot_3", "1"}, {"transfer_player_slot_4", ""}};
  EXPECT_EQ(announced_slots(table, 4), (SlotList{0, 3, 2, 1, 0}));
  table["transfer_player_slot_4"] = "junk";
  EXPECT_EQ(announced_slots(table, 4)[4], 0);
}

TEST(RoomSlots, ARoomForOneHasOneSlot) {
  SlotList slots = empty_slots(1);
  ASSERT_EQ(slots.size(), 2u);
  ASSERT_TRUE(seat_player(slots, 1));
  EXPECT_EQ(slot_announcement(slots, false), "&player_slots_updated=1&transfer_player_slot_1=1");
}

// Each line keeps its background colour as newer lines push it up.
TEST(RoomChatColours, EveryLineKeepsItsColour) {
  // The kit flips the colour before it adds a line: 1 line -> colour 2.
  EXPECT_EQ(room_chat_colors(1, 2), (std::vector<int>{2}));
  EXPECT_EQ(room_chat_colors(2, 1), (std::vector<int>{2, 1}));
  EXPECT_EQ(room_chat_colors(3, 2), (std::vector<int>{2, 1, 2}));
  // After the 25th line the oldest went: 24 lines, the newest in colour 1.
  const std::vector<int> full = room_chat_colors(24, 1);
  ASSERT_EQ(full.size(), 24u);
  EXPECT_EQ(full.front(), 2);
  EXPECT_EQ(full.back(), 1);
}

}  // namespace
}  // namespace boomgrid
