// Drag scrolling of the room list by stage-wide pointer handlers: a vertical
// movement of more than 20 pixels turns a press into a drag, which scrolls
// the list and never counts as a tap on a room.
#include <cmath>

#include "client/lobbex/room_list.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/stage.h"

namespace boomgrid {
namespace {

constexpr float drag_start_distance = 20;

}  // namespace

void RoomList::select_room_menu_drag_global_mouse_down(const TouchEvent& event) {
  select_room_menu_pointer_down = true;
  select_room_menu_dragging = false;
  select_room_menu_drag_start_y = event.stage_point.y;
  select_room_menu_drag_last_y = event.stage_point.y;
}

void RoomList::select_room_menu_drag_global_mouse_move(TouchEvent& event) {
  if (!select_room_menu_pointer_down) return;
  const float y = event.stage_point.y;
  if (!select_room_menu_dragging) {
    if (std::fabs(y - select_room_menu_drag_start_y) <= drag_start_distance) return;
    select_room_menu_dragging = true;
    kit.lobbex_set_lx_room_items_click_enabled(false);
    if (DisplayPtr box = lx_room_box.lock()) {
      box->touch_enabled = false;
      box->touch_children = false;
    }
    // The press that began the drag ends as a release outside, not a tap.
    host_.stage().cancel_touch(event.touch_id);
  }
  DisplayPtr box = lx_room_box.lock();
  auto* pane = box ? dynamic_cast<ScrollPane*>(box->find("lx_room_item_scroll_pane")) : nullptr;
  if (pane != nullptr) pane->set_scroll_y(pane->scroll_y - (y - select_room_menu_drag_last_y));
  select_room_menu_drag_last_y = y;
}

void RoomList::select_room_menu_drag_global_mouse_up(const TouchEvent&) {
  select_room_menu_pointer_down = false;
  select_room_menu_dragging = false;
  kit.lobbex_set_lx_room_items_click_enabled(true);
  if (DisplayPtr box = lx_room_box.lock()) {
    box->touch_enabled = true;
    box->touch_children = true;
  }
}

void RoomList::lobbex_remove_room_list_drag_handlers() {
  Stage& s = host_.stage();
  s.on_touch_begin = nullptr;
  s.on_touch_move = nullptr;
  s.on_touch_end = nullptr;
  select_room_menu_pointer_down = false;
  select_room_menu_dragging = false;
}

}  // namespace boomgrid
