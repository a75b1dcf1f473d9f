// Quick join, the kit's own callback for a complete poll: the best room by
// the sort, or a new room with the form's current values when none can be
// joined. It acts once per quick-game choice.
#include "client/lobbex/room_list.h"

namespace boomgrid {

void RoomList::lobbex_quick_join_execute() {
  if (!kit.lobbex_quick_room_join) return;
  if (execute_room_item_click(0)) {
    trace("Kit: quick join found no room to join; creating one");
    lx_create_room_ok_button_execute();
  }
  kit.lobbex_quick_room_join = false;
}

}  // namespace boomgrid
