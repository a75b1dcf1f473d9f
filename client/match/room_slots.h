#pragma once
// The room wait screen's slot list and what the creator announces of it.
// Slot i (1..limit) holds the id of the player shown there, 0 when empty;
// index 0 is unused. Only the creator changes it; the others copy its
// announcements.
#include <string>
#include <vector>

#include "client/match/match_host.h"

namespace boomgrid {

using SlotList = std::vector<int>;  // index 0 unused

[[nodiscard]] SlotList empty_slots(int limit);
// Seats the player in the lowest empty slot; false when none is empty.
bool seat_player(SlotList& slots, int player);
// Empties the lowest slot holding the player; false when none does.
bool unseat_player(SlotList& slots, int player);
// Swaps the contents of two slots (a slot with itself changes nothing).
void swap_slots(SlotList& slots, int a, int b);
[[nodiscard]] int seated_count(const SlotList& slots);

// "&player_slots_updated=1&transfer_player_slot_1=..." for every slot, and
// "&start_the_game=1" at its end when the match is being started.
[[nodiscard]] std::string slot_announcement(const SlotList& slots, bool start);
// The slot list of the announcement waiting in the table.
[[nodiscard]] SlotList announced_slots(const SharedTable& table, int limit);

// The room wait chat list has this many line boxes; it keeps one line fewer.
inline constexpr size_t rw_chat_box_line_limit = 25;

// The background colour (1 or 2) of each line of the room wait chat list,
// oldest first: the newest line has the current colour and each older one
// the other, so a line keeps its colour while newer ones push it up.
[[nodiscard]] std::vector<int> room_chat_colors(size_t lines, int current_color);

}  // namespace boomgrid
