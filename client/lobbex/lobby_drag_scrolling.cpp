// Drag scrolling of the room list by stage-wide pointer handlers: a vertical
// movement of more than 20 pixels turns a press into a drag, which scrolls
// the list and never counts as a tap on a room.
#include <cmath>

#include "client/platform/display/controls.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

constexpr float drag_start_distance = 20;

}  // namespace

void GameRoot::select_room_menu_drag_global_mouse_down(const TouchEvent& event) {
  rooms.select_room_menu_pointer_down = true;
  rooms.select_room_menu_dragging = false;
  rooms.select_room_menu_drag_start_y = event.stage_point.y;
  rooms.select_room_menu_drag_last_y = event.stage_point.y;
}

void GameRoot::select_room_menu_drag_global_mouse_move(TouchEvent& event) {
  if (!rooms.select_room_menu_pointer_down) return;
  const float y = event.stage_point.y;
  if (!rooms.select_room_menu_dragging) {
    if (std::fabs(y - rooms.select_room_menu_drag_start_y) <= drag_start_distance) return;
    rooms.select_room_menu_dragging = true;
    kit.lobbex_set_lx_room_items_click_enabled(false);
    if (DisplayPtr box = rooms.lx_room_box.lock()) {
      box->touch_enabled = false;
      box->touch_children = false;
    }
    // The press that began the drag ends as a release outside, not a tap.
    stage().cancel_touch(event.touch_id);
  }
  DisplayPtr box = rooms.lx_room_box.lock();
  auto* pane = box ? dynamic_cast<ScrollPane*>(box->find("lx_room_item_scroll_pane")) : nullptr;
  if (pane != nullptr) pane->set_scroll_y(pane->scroll_y - (y - rooms.select_room_menu_drag_last_y));
  rooms.select_room_menu_drag_last_y = y;
}

void GameRoot::select_room_menu_drag_global_mouse_up(const TouchEvent&) {
  rooms.select_room_menu_pointer_down = false;
  rooms.select_room_menu_dragging = false;
  kit.lobbex_set_lx_room_items_click_enabled(true);
  if (DisplayPtr box = rooms.lx_room_box.lock()) {
    box->touch_enabled = true;
    box->touch_children = true;
  }
}

void GameRoot::lobbex_remove_room_list_drag_handlers() {
  Stage& s = stage();
  s.on_touch_begin = nullptr;
  s.on_touch_move = nullptr;
  s.on_touch_end = nullptr;
  rooms.select_room_menu_pointer_down = false;
  rooms.select_room_menu_dragging = false;
}

}  // namespace boomgrid
