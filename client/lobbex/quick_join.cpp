// Quick join, the kit's own callback for a complete poll: the best room by
// the sort, or a new room with the form's current values when none can be
// joined. It acts once per quick-game choice.
//
// The sort puts rooms with a free place first, so when the best room is full
// every listed room is: joining it would only be answered "room full" and
// leave the player on a list they never see, so a room is created instead.
#include "client/lobbex/kit_text.h"
#include "client/lobbex/room_list.h"

namespace boomgrid {

bool RoomList::best_room_is_full() const {
  if (room_item_coordinate_array.empty()) return false;
  const DisplayPtr item = room_item_coordinate_array.front().lock();
  const DisplayObject* clicker = item ? item->child("clicker") : nullptr;
  if (clicker == nullptr) return false;
  const auto players = clicker->data.find("players");
  const auto limit = clicker->data.find("player_limit");
  if (players == clicker->data.end() || limit == clicker->data.end()) return false;
  return kit_number(players->second) >= kit_number(limit->second);
}

void RoomList::lobbex_quick_join_execute() {
  if (!kit.lobbex_quick_room_join) return;
  if (best_room_is_full()) {
    trace("Kit: quick join found every listed room full; creating one");
    lx_create_room_ok_button_execute();
  } else if (execute_room_item_click(0)) {
    trace("Kit: quick join found no room to join; creating one");
    lx_create_room_ok_button_execute();
  } else {
    kit.lx_quick_join_entering = true;
  }
  kit.lobbex_quick_room_join = false;
}

}  // namespace boomgrid
