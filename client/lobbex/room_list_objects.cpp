// The room list's objects: the room box with its item holder and scroll
// pane, the refresh control, the error box, the create-room form and the
// quick-match shield, made when the list is built and removed when a room is
// entered or created or the lobby is left.
#include "client/lobbex/room_list.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

constexpr std::string_view outdated_symbols_text =
    "The room list cannot be shown: the symbol library is out of date (lobbex_room_box needs "
    "lx_room_item_holder and lx_room_item_scroll_pane).";

// The refresh control's animation: its button comes back on look 200 and the
// animation rests on look 210; a restart from look 2 keeps the button shown.
constexpr int refresh_button_shown_frame = 200;
constexpr int refresh_last_frame = 210;

void remove_handle(DisplayHandle& handle) {
  if (DisplayPtr object = handle.lock()) object->remove_from_parent();
  handle.reset();
}

void set_shown(const DisplayHandle& handle, bool shown) {
  if (DisplayPtr object = handle.lock()) object->visible = shown;
}

// Every shape of the background takes the box's size, keeping its offset.
void size_background(DisplayObject& background, float width, float height) {
  for (const DisplayPtr& child : background.children()) {
    if (auto* shape = dynamic_cast<Shape*>(child.get())) {
      shape->w = width;
      shape->h = height;
    }
  }
}

// The error box's text lives on its later looks only, where find() would not
// look while the box rests on its first.
TextField* error_text_of(DisplayObject& object) {
  for (const DisplayPtr& child : object.children()) {
    if (child->name == "error_text")
      if (auto* field = dynamic_cast<TextField*>(child.get())) return field;
    if (TextField* found = error_text_of(*child)) return found;
  }
  return nullptr;
}

}  // namespace

DisplayObject* RoomList::lx_kit_layer(std::string_view layer_name) {
  DisplayObject* panel = host_.lx_lobby_panel();
  if (panel == nullptr) return host_.screen_content();
  DisplayObject* layer = panel->child(layer_name);
  return layer != nullptr ? layer : panel;
}

DisplayPtr RoomList::lx_make_kit_object(std::string_view symbol, std::string instance_name,
                                        std::string_view layer_name) {
  DisplayPtr object = symbols().create(symbol, std::move(instance_name));
  if (!object) {
    trace("Kit: missing symbol " + std::string(symbol));
    return nullptr;
  }
  if (DisplayObject* layer = lx_kit_layer(layer_name)) layer->add_child(object);
  return object;
}

void RoomList::lobbex_create_room_list() {
  lobbex_remove_room_list();
  remove_handle(lx_refresh_list_timer);
  lx_static_room_items.clear();

  // 1. The room box.
  const auto width = static_cast<float>(kit.lx_room_box_width);
  const auto height = static_cast<float>(kit.lx_room_box_height);
  if (DisplayPtr box = lx_make_kit_object("lobbex_room_box", "lx_room_box", "lx_room_box_layer")) {
    lx_room_box = box;
    box->x = static_cast<float>(kit.lx_room_box_x);
    box->y = static_cast<float>(kit.lx_room_box_y);
    if (DisplayObject* background = box->child("room_box")) size_background(*background, width, height);
    if (DisplayObject* loading = box->child("loading_room_data")) {
      loading->x = width / 2;
      loading->y = height / 2;
    }
    auto* pane = dynamic_cast<ScrollPane*>(box->child("lx_room_item_scroll_pane"));
    DisplayObject* holder = box->child("lx_room_item_holder");
    if (pane == nullptr || holder == nullptr) {
      kit.lobbex_error_popup(outdated_symbols_text);
    } else {
      pane->w = width;
      pane->h = height;
      pane->set_content(holder->shared_from_this());
    }
  }

  // 2. The static rooms of the server list file, in file order.
  DisplayObject* holder = nullptr;
  if (DisplayPtr box = lx_room_box.lock()) holder = box->find("lx_room_item_holder");
  int n = 0;
  for (const RoomServerEntry& server : lx_room_xml) {
    for (const StaticRoomEntry& room : server.rooms) {
      DisplayPtr item = symbols().create("lobbex_room_item", "room_item_" + std::to_string(n));
      if (!item || holder == nullptr) break;
      item->x = 5;
      item->y = static_cast<float>(5 + n * 1.1 * item->local_bounds().h);
      if (auto* name = item->find_as<TextField>("room_name")) name->set_text(room.roomname);
      if (auto* map = item->find_as<TextField>("map_name")) map->set_text(room.mapname);
      if (DisplayObject* clicker = item->child("clicker")) {
        clicker->data = {{"room_name", room.roomname}, {"map_name", room.mapname}, {"map_id", room.mapid},
                         {"host", server.host},      {"port", server.port},        {"roomid", room.roomid},
                         {"roomitemid", std::to_string(n)}};
        // Static items carry no shown position, so a tap stops the poll and
        // joins nothing (the dynamic list is this game's).
        clicker->on_release = guarded_callback([this](TouchEvent&) {
          if (kit.lx_room_items_click_enabled) (void)execute_room_item_click(-1);
        });
      }
      holder->add_child(item);
      lx_static_room_items.push_back({item, server.host, server.port});
      ++n;
    }
  }
  if (DisplayPtr box = lx_room_box.lock())
    if (auto* pane = dynamic_cast<ScrollPane*>(box->child("lx_room_item_scroll_pane"))) pane->refresh();

  // 3. The refresh control below the box's right end.
  if (DisplayPtr refresh = lx_make_kit_object("lobbex_refresh_list_timer", "lx_refresh_list_timer")) {
    lx_refresh_list_timer = refresh;
    refresh->x = static_cast<float>(kit.lx_room_box_x) + width;
    refresh->y = static_cast<float>(kit.lx_room_box_y) + height;
    DisplayObject* button = refresh->find("button_refresh_list");
    DisplayHandle button_handle = button != nullptr ? button->handle() : DisplayHandle{};
    refresh->set_frame_script(1, [button_handle] { set_shown(button_handle, false); });
    refresh->set_frame_script(refresh_button_shown_frame, [button_handle] { set_shown(button_handle, true); });
    DisplayHandle refresh_handle = refresh;
    refresh->set_frame_script(refresh_last_frame, [refresh_handle] {
      if (DisplayPtr control = refresh_handle.lock()) control->stop();
    });
    if (button != nullptr) {
      button->visible = false;
      button->on_release = guarded_callback([this](TouchEvent&) { lobbex_refresh_list_execute(); });
    }
    refresh->goto_and_play(1);
  }

  // 4. The error box at the stage's centre; it takes no taps.
  if (DisplayPtr error_box = lx_make_kit_object("lobbex_error_box", "lx_error_box")) {
    lx_error_box = error_box;
    error_box->x = static_cast<float>(kit.stage_width / 2);
    error_box->y = static_cast<float>(kit.stage_height / 2);
    error_box->touch_enabled = false;
    error_box->touch_children = false;
    DisplayHandle box_handle = error_box;
    error_box->set_frame_script(1, [box_handle] {
      DisplayPtr box = box_handle.lock();
      if (!box) return;
      box->stop();
      if (TextField* text = error_text_of(*box)) text->set_text("");
    });
    error_box->goto_and_stop(1);
  }

  // 5. The create-room form, hidden and taking no taps until it is opened.
  if (DisplayPtr form = lx_make_kit_object(kit.lobbex_create_room_mc_name, kit.lobbex_create_room_mc_name)) {
    lobbex_create_room_fleet = form;
    form->visible = false;
    form->touch_children = false;
    for (std::string_view name : {"player_limit_combo", "game_type_combo"}) {
      auto* combo = form->find_as<ComboBox>(name);
      if (combo == nullptr) continue;
      combo->format = host_.lobbex_combo_text_format();
      combo->format.font = "Arial";
      combo->format.size = 20;
      combo->format.bold = true;
      combo->row_height = 35;
    }
  }

  // 6. The quick-match shield, hidden.
  if (DisplayPtr shield = lx_make_kit_object("lobbex_quick_match_shield", "lx_quick_match_shield")) {
    lx_quick_match_shield = shield;
    shield->visible = false;
  }

  // 7. No static room: the servers list the rooms players made.
  if (n == 0) {
    lx_dynamic2_server_list_array.clear();
    for (const RoomServerEntry& server : lx_room_xml)
      lx_dynamic2_server_list_array.emplace_back(server.host, server.port);
    lx_dynamic2_server_list_array_id_loop = 0;
    lx_dynamic_server_type = ServerKind::dynamic_rooms;
    lobbex_refresh_list_execute();
    return;
  }
  lx_dynamic_server_type = ServerKind::static_rooms;
  lx_room_info_pack_start = 0;
  lx_room_info_pack_end = 0;
  check_the_next_room_info_pack();
}

bool RoomList::lobbex_room_list_shown() const {
  const DisplayPtr refresh = lx_refresh_list_timer.lock();
  return refresh && refresh->visible && refresh->parent() != nullptr;
}

void RoomList::lobbex_remove_room_list() {
  if (!lobbex_room_list_shown()) return;
  remove_handle(lx_error_box);
  remove_handle(lx_room_box);
  remove_handle(lobbex_create_room_fleet);
  remove_handle(lx_quick_match_shield);
  set_shown(lx_refresh_list_timer, false);
  set_shown(lx_create_room_button, false);
}

void RoomList::lobbex_show_room_list_error(std::string_view text) {
  DisplayPtr box = lx_error_box.lock();
  if (!box) return;
  // Above everything else the list shows, the form and the shield included.
  if (DisplayObject* parent = box->parent()) parent->set_child_index(*box, parent->num_children());
  if (TextField* field = error_text_of(*box)) field->set_text(std::string(text));
  box->goto_and_play(2);
}

void RoomList::lobbex_show_room_box() { set_shown(lx_room_box, true); }

void RoomList::lobbex_hide_room_list_loading() {
  if (DisplayPtr box = lx_room_box.lock())
    if (DisplayObject* loading = box->find("loading_room_data")) loading->visible = false;
}

}  // namespace boomgrid
