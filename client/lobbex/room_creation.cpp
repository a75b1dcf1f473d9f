// Room creation: the create-room button and form of the room list, and the
// creation line sent on the fastest server of the last complete poll. The
// creator then enters the room like a joining player (the server's "OK").
#include <algorithm>

#include "client/lobbex/kit_text.h"
#include "client/lobbex/room_list.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/display/text_field.h"
#include "client/platform/printable.h"
#include "common/room_protocol.h"

namespace boomgrid {
namespace {

constexpr std::string_view all_servers_full_text =
    "All the servers are full. Try joining an existing room or refreshing the list. If this persist, don't "
    "worry, we will add new servers soon.";
constexpr std::string_view list_not_received_text =
    "The server list is not received. Try again in a few seconds. If the problem persist try refreshing the "
    "list or restarting the game.";

// The number is stored as text in the item; lx_create_room_form_values turns it back with kit_int,
// while the label doubles as the game type's name.
std::vector<ComboBox::Item> combo_items(const std::vector<KitChoice>& choices) {
  std::vector<ComboBox::Item> items;
  for (const auto& [label, value] : choices) items.push_back({label, std::to_string(value)});
  return items;
}

// Closing only hides the form and shuts its controls off from touches. The object and its entries
// stay, so the values can still be read after it is closed.
void set_form_open(DisplayObject& form, bool open) {
  form.visible = open;
  form.touch_children = open;
}

}  // namespace

// The made flag is set before the object exists, so a failed build also counts as made;
// leave_lobby clears it. The button sits at the lower left corner of the room box, and the form
// gets its first values here, before anyone opens it.
void RoomList::lx_make_create_room_button() {
  lx_create_room_button_made = true;
  DisplayPtr button = lx_make_kit_object("lobbex_create_room_button", "lx_create_room_button");
  if (!button) return;
  lx_create_room_button = button;
  button->x = static_cast<float>(kit.lx_room_box_x);
  button->y = static_cast<float>(kit.lx_room_box_y + kit.lx_room_box_height);
  if (auto* label = button->find_as<TextField>("label")) label->set_text(host_.return_lang_txt("create_room"));
  button->on_release = guarded_callback([this](TouchEvent&) { lx_create_room_button_pressed(); });
  lx_setup_create_room_screen();
}

// The form's origin goes to the middle of the room box: with x 100 and width 400 it lands at 300.
void RoomList::lx_place_create_room_form() {
  DisplayPtr form = lobbex_create_room_fleet.lock();
  if (!form) return;
  form->x = static_cast<float>(kit.lx_room_box_x + kit.lx_room_box_width / 2);
  form->y = static_cast<float>(kit.lx_room_box_y + kit.lx_room_box_height / 2);
  // Each control is looked up by name and tied to a member function; a control the form lacks is
  // skipped and the others still work.
  const auto wire = [&](std::string_view name, void (RoomList::*pressed)()) {
    if (DisplayObject* control = form->find(name))
      control->on_release = guarded_callback([this, pressed](TouchEvent&) { (this->*pressed)(); });
  };
  wire("lx_create_room_close_button", &RoomList::lx_create_room_close_button_pressed);
  wire("map_prev", &RoomList::lx_create_room_map_prev_pressed);
  wire("map_next", &RoomList::lx_create_room_map_next_pressed);
  wire("create_room_ok", &RoomList::lx_create_room_ok_pressed);
}

void RoomList::lx_create_room_button_pressed() {
  DisplayPtr form = lobbex_create_room_fleet.lock();
  if (!form) return;
  set_form_open(*form, true);
  lx_setup_create_room_screen();
}

// Runs when the button is made and again at each opening, so the player limit, game type and room
// name return to their defaults. The map is left alone and keeps the frame last shown.
void RoomList::lx_setup_create_room_screen() {
  DisplayPtr form = lobbex_create_room_fleet.lock();
  if (!form) return;
  if (auto* limit = form->find_as<ComboBox>("player_limit_combo")) {
    limit->set_items(combo_items(kit.lx_d2_create_room_player_limit));
    limit->select(0);
  }
  if (auto* type = form->find_as<ComboBox>("game_type_combo")) {
    type->set_items(combo_items(kit.lx_d2_create_room_game_type));
    type->select(kit.lx_create_room_default_selected_index);
  }
  if (auto* name = form->find_as<TextField>("d2roomname")) {
    name->set_text(host_.lobbex_user_name() + kit.lx_room_name_addon);
    name->select_all();  // typing replaces the proposal
  }
}

// Frames count from 1 and wrap around: with 5 maps, going back from 1 shows 5. The frame shown is
// itself the map id that the form values carry.
void RoomList::lx_create_room_map_prev_pressed() {
  DisplayPtr form = lobbex_create_room_fleet.lock();
  DisplayObject* map = form ? form->find("map_id") : nullptr;
  if (map == nullptr) return;
  map->goto_and_stop(map->current_frame() <= 1 ? map->total_frames() : map->current_frame() - 1);
}

void RoomList::lx_create_room_map_next_pressed() {
  DisplayPtr form = lobbex_create_room_fleet.lock();
  DisplayObject* map = form ? form->find("map_id") : nullptr;
  if (map == nullptr) return;
  map->goto_and_stop(map->current_frame() >= map->total_frames() ? 1 : map->current_frame() + 1);
}

void RoomList::lx_create_room_close_button_pressed() {
  if (DisplayPtr form = lobbex_create_room_fleet.lock()) set_form_open(*form, false);
}

void RoomList::lx_create_room_ok_pressed() { lx_create_room_ok_button_execute(); }

// Without a form, or where a control or selection is missing, the matching values keep the
// defaults of CreateRoomValues.
CreateRoomValues RoomList::lx_create_room_form_values() const {
  CreateRoomValues values;
  DisplayPtr form = lobbex_create_room_fleet.lock();
  if (!form) return values;
  if (auto* name = form->find_as<TextField>("d2roomname")) values.room_name = name->text();
  if (auto* limit = form->find_as<ComboBox>("player_limit_combo"); limit && limit->selected())
    values.player_limit = kit_int(limit->selected()->value);
  if (auto* type = form->find_as<ComboBox>("game_type_combo"); type && type->selected()) {
    values.game_type = kit_int(type->selected()->value);
    values.game_type_name = type->selected()->label;
  }
  if (DisplayObject* map = form->find("map_id")) values.map_id = map->current_frame();
  return values;
}

// Reached from the form's OK, from a quick join with no room to enter and from a click on a
// made-up room. It only picks the server and connects; create_room later sends the creation line
// over that connection.
void RoomList::lx_create_room_ok_button_execute() {
  DisplayPtr form = lobbex_create_room_fleet.lock();
  if (form) set_form_open(*form, false);
  const bool fastest_known = !lx_dynamic2_fastest_server.empty();
  // The poll is complete once its index has passed the last server. An empty server list also
  // counts as complete (0 >= 0), so the player then gets the message about full servers.
  const bool poll_done = lx_dynamic2_server_list_array_id_loop >= lx_dynamic2_server_list_array.size();
  if (fastest_known && poll_done) {
    const CreateRoomValues values = lx_create_room_form_values();
    // The flag and the chosen room's details are stored before the connect, so they are in place
    // for whatever the connection reports.
    kit.creating_room_flag = true;
    kit.lx_selected_room_name = values.room_name;
    kit.lx_selected_room_map_id = values.map_id;
    kit.lx_selected_room_player_limit = values.player_limit;
    kit.lx_selected_room_game_type = values.game_type;
    trace("Kit: creating \"" + values.room_name + "\" on " + lx_dynamic2_fastest_server + ":" +
          lx_dynamic2_fastest_port);
    kit.lx_socket_connect(lx_dynamic2_fastest_server, lx_dynamic2_fastest_port);
    return;
  }
  // A fast server may already be known while others are still being asked; creation waits for the
  // full poll, and only the second message appears.
  if (!fastest_known) kit.lobbex_error_popup(all_servers_full_text);
  if (!poll_done) kit.lobbex_error_popup(list_not_received_text);
}

void RoomList::create_room() {
  // The form is read again now: the creation carries what it shows when the
  // server is ready for it.
  const CreateRoomValues values = lx_create_room_form_values();
  // When the game's callback returns true, the creation ends before the lock is taken, so there is
  // nothing to undo. The two zeros stand where a join passes the team counts, as a new room has no
  // players yet.
  if (kit.lx_room_login_limit_flag && game_.lobbex_room_login_limit_callback(values.room_name, values.player_limit,
                                                                             values.game_type, values.map_id, 0, 0)) {
    return;
  }
  // The lock lets one creation out at a time. It is released when the server answers that there
  // are too many rooms, and when the player leaves the room or the lobby.
  if (kit.lx_create_room_lock) {
    trace("Kit: a creation is already on its way; nothing sent");
    return;
  }
  // Hidden and locked before the line is written, so a repeated call cannot send a second
  // creation. The user name goes through kit_one_line because a line break inside it would end the
  // protocol line early.
  if (DisplayPtr box = lx_room_box.lock()) box->visible = false;
  kit.lx_create_room_lock = true;
  (void)kit.lx_write_line(room_protocol::line_of(room_protocol::Line::create,
                                                 {lx_create_room_arguments(values), printable(host_.lobbex_user_id()),
                                                  kit_one_line(host_.lobbex_user_name())}) +
                          "\n");
  lobbex_remove_room_list();
}

}  // namespace boomgrid
