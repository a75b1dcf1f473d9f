/*
 * Keeps a room's seating as a list of player ids and turns it into announcement text and back. The
 * functions hold no state: the caller passes its list in, changes it and sends slot_announcement's
 * text, and announced_slots reads the same keys from the table on the receiving side.
 */
#include "client/match/room_slots.h"

#include <algorithm>
#include <utility>

#include "client/match/wire_values.h"

namespace boomgrid {

// The extra entry is the unused index 0: limit 4 gives five zeros, and a limit of 0 or less gives
// one, so loops from 1 do nothing.
SlotList empty_slots(int limit) { return SlotList(static_cast<size_t>(std::max(limit, 0)) + 1, 0); }

bool seat_player(SlotList& slots, int player) {
  for (size_t i = 1; i < slots.size(); ++i) {
    if (slots[i] != 0) continue;
    slots[i] = player;
    return true;
  }
  return false;
}

bool unseat_player(SlotList& slots, int player) {
  for (size_t i = 1; i < slots.size(); ++i) {
    if (slots[i] != player) continue;
    slots[i] = 0;
    return true;
  }
  return false;
}

void swap_slots(SlotList& slots, int a, int b) {
  const auto in_range = [&](int i) { return i >= 1 && static_cast<size_t>(i) < slots.size(); };
  if (!in_range(a) || !in_range(b)) return;
  std::swap(slots[static_cast<size_t>(a)], slots[static_cast<size_t>(b)]);
}

int seated_count(const SlotList& slots) {
  int count = 0;
  for (size_t i = 1; i < slots.size(); ++i) count += slots[i] != 0 ? 1 : 0;
  return count;
}

std::string slot_announcement(const SlotList& slots, bool start) {
  std::string text = "&player_slots_updated=1";
  for (size_t i = 1; i < slots.size(); ++i)
    text += "&transfer_player_slot_" + std::to_string(i) + "=" + std::to_string(slots[i]);
  if (start) text += "&start_the_game=1";
  return text;
}

SlotList announced_slots(const SharedTable& table, int limit) {
  SlotList slots = empty_slots(limit);
  for (size_t i = 1; i < slots.size(); ++i) {
    const double value = table_number(table, "transfer_player_slot_" + std::to_string(i));
    // NaN is unequal to itself, so it becomes an empty slot instead of reaching the cast.
    slots[i] = value == value ? static_cast<int>(value) : 0;
  }
  return slots;
}

std::vector<int> room_chat_colors(size_t lines, int current_color) {
  std::vector<int> colors(lines);
  const int other = current_color == 1 ? 2 : 1;
  // Three lines with current colour 1 give 1, 2, 1.
  for (size_t i = 0; i < lines; ++i) colors[i] = (lines - 1 - i) % 2 == 0 ? current_color : other;
  return colors;
}

}  // namespace boomgrid
