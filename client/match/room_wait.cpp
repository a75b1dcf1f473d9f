// The room wait screen: the room's players gather in slot rows, the creator
// (the player seated longest, as the room server counts it) seats arrivals,
// reorders the rows, kicks and starts; the others show what it announces.
// When the creator leaves, the next one seated takes the role over here. Its panel sits in the lobby scene over the lobby's
// widgets while the screen is shown.
#include <algorithm>

#include "client/match/match.h"
#include "client/match/wire_values.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

constexpr std::string_view room_wait_panel_symbol = "room_wait_panel";
constexpr std::string_view room_wait_panel_name = "gui_room_wait_panel";
constexpr float row_x = 10;
constexpr float row_spacing = 35;
constexpr int row_look_occupied = 1;
constexpr int row_look_waiting = 2;
constexpr int64_t loading_overlay_ms = 2000;

}  // namespace

DisplayObject* Match::room_wait_panel() {
  DisplayObject* scene = host_.scene();
  return scene != nullptr ? scene->child(room_wait_panel_name) : nullptr;
}

// Searches the panel of the screen the host reports, so show_named and set_text act on the match
// panel once the match is on, and do nothing when there is no panel or no such widget.
DisplayObject* Match::find(std::string_view name) {
  if (DisplayObject* panel = host_.on_match() ? match_panel() : room_wait_panel()) return panel->find(name);
  return nullptr;
}

void Match::show_named(std::string_view name, bool shown) {
  if (DisplayObject* object = find(name)) object->visible = shown;
}

void Match::set_text(std::string_view name, std::string text) {
  // The cast gives null both for a missing widget and for one that is not a text field; the text
  // is then dropped.
  if (auto* field = dynamic_cast<TextField*>(find(name))) field->set_text(std::move(text));
}

// Builds the screen anew on each entry. The panel must be in the scene before the texts are set,
// because set_text reaches its fields through find, which starts from the scene.
void Match::room_wait_entry() {
  DisplayObject* scene = host_.scene();
  if (scene == nullptr) return;
  if (DisplayObject* old = scene->child(room_wait_panel_name)) old->remove_from_parent();
  if (DisplayObject* old = match_panel()) old->remove_from_parent();
  DisplayPtr panel = host_.create_symbol(room_wait_panel_symbol, std::string(room_wait_panel_name));
  if (!panel) return;
  // The index is capped by the number of children: a scene with one child gets the panel at 1, a
  // fuller one at 2.
  scene->add_child_at(panel, std::min<size_t>(2, scene->num_children()));

  // 1. Texts.
  set_text("txt_players", host_.lang("players"));
  set_text("txt_chat", host_.lang("chat"));
  set_text("txt_start_game", host_.lang("start_game_1") + " " + host_.lang("start_game_2"));
  set_text("txt_roomname", host_.lang("room_name"));
  set_text("txt_player_limit", host_.lang("player_limit"));
  set_text("txt_map", host_.lang("map"));
  if (DisplayObject* caption = find("txt_start_game")) caption->touch_enabled = false;
  // 2.-3.
  wait = RoomWaitFields{};
  // Not slot 1: a latecomer may get slot 1 after its first holder left. The
  // room names the creator once the players seated before us are known,
  // which is after this entry (follow_room_creator).
  fields.room_creator_id = host_.room_creator();
  SharedTable& table = host_.table();
  set_table(table, "player_slots_updated", 0.0);
  // A kick flag left at 1 would send the player back to room setup on the first frame.
  set_table(table, "room_creator_kick", 0.0);
  fields.queue.announce_player_data.clear();
  // 4.-6.
  create_room_wait_screen();
  const MatchIdentity me = host_.identity();
  add_player(me.plid, me.user_name);
  // The slot list was sized by create_room_wait_screen above. A creator seats itself here and
  // queues its first announcement; for the others the call ends at the creator test.
  room_creator_handle_player_login(me.plid);
  // 7.-9.
  wait.room_wait_screen_loading_timer = host_.now_ms() + loading_overlay_ms;
  panel->set_enter_frame([this] { RoomWaitEnterFrame(); });
  rw_create_chat_boxes();
  wire_room_wait_controls();
}

void Match::wire_room_wait_controls() {
  if (DisplayObject* start = find("rw_start_button"))
    start->on_release = [this](TouchEvent&) { rw_start_button_click(); };
  if (DisplayObject* send = find("rw_chat_send_button"))
    send->on_release = [this](TouchEvent&) { rw_execute_chat_send(); };
  if (DisplayObject* holder = find("rw_chat_box_item_holder")) {
    holder->touch_enabled = false;
    holder->touch_children = false;
  }
  host_.listen_to_keys([this](int code) { reportKeyDown(code); }, [this](int code) { reportKeyUp(code); });
}

void Match::create_room_wait_screen() {
  const MatchRoom room = host_.room();
  set_text("gd_room_name", room.name);
  if (DisplayObject* ingame = find("gui_room_name_ingame"))
    if (auto* name = ingame->find_as<TextField>("room_name")) name->set_text(host_.lang("room") + ": " + room.name);
  set_text("gd_player_limit", std::to_string(room.player_limit));
  if (DisplayObject* thumb = find("gd_map_thumb")) thumb->goto_and_stop(rules::map_theme(room.map_id));
  DisplayObject* holder = find("rw_player_item_holder");
  if (holder == nullptr) return;
  holder->remove_all_children();
  // The list has one entry more than there are rows: row array index i belongs to slot i + 1.
  wait.player_slot_array = empty_slots(room.player_limit);
  for (int slot = 1; slot <= room.player_limit; ++slot) {
    DisplayPtr row = host_.create_symbol("rw_player_item", "rw_player_item_" + std::to_string(slot));
    if (!row) return;
    row->x = row_x;
    // Slot 1 lies at y 0, slot 3 at 70.
    row->y = static_cast<float>(slot - 1) * row_spacing;
    row->data["rw_player_item_id"] = std::to_string(slot);
    if (DisplayObject* number = row->find("slot_number")) number->goto_and_stop(slot);
    row->goto_and_stop(row_look_waiting);
    if (auto* name = row->find_as<TextField>("player_name")) name->set_text(host_.lang("waiting_player"));
    if (DisplayObject* kick = row->find("rw_kick_player"))
      kick->on_release = [this, slot](TouchEvent&) { rw_kick_player_click(slot); };
    if (auto* box = dynamic_cast<ComboBox*>(row->find("player_name_combo")))
      box->on_change = [this, slot] { player_name_combo_listener(slot); };
    // The handle is taken before the move below, which gives the row pointer away to the holder.
    wait.rw_player_item_array.push_back(row->handle());
    holder->add_child(std::move(row));
  }
  show_creator_controls();
}

// The start button and each row's combo box and kick button: the creator's
// alone. Their handlers ask again, so hidden ones would do nothing either.
void Match::show_creator_controls() {
  const bool creator = is_creator();
  show_named("rw_start_button", creator);
  for (const DisplayHandle& handle : wait.rw_player_item_array) {
    DisplayPtr row = handle.lock();
    if (!row) continue;
    if (DisplayObject* combo = row->find("player_name_combo")) combo->visible = creator;
    if (DisplayObject* kick = row->find("rw_kick_player")) kick->visible = creator;
  }
}

// Compares the host's creator with the stored id and handles a change of role. It runs each frame
// and also before logins and logouts are handled, so these act under the current role.
void Match::follow_room_creator() {
  if (!host_.on_room_wait()) return;
  const int creator = host_.room_creator();
  if (creator == fields.room_creator_id) return;
  // Read before room_creator_id is overwritten, since the role change is found by comparing
  // is_creator before and after.
  const bool was_creator = is_creator();
  // The list the old creator sent last, if this frame has not taken it yet.
  if (!was_creator) check_player_slot_announce();
  fields.room_creator_id = creator;
  // When the role passes from player 1 to player 3, player 2 only stores the new id; its controls
  // and slots need no change.
  if (was_creator == is_creator()) return;
  host_.trace(is_creator() ? "Room wait: this client is the room's creator now"
                           : "Room wait: player " + std::to_string(creator) + " is the room's creator now");
  show_creator_controls();
  if (!is_creator()) return;
  // Seating comes before the announcement, so the others receive the completed list.
  seat_present_players();
  room_creator_announce_player_teams();
}

// The new creator's slot list: the last one announced, without players who
// have left, with everyone present who is not in it yet (each in the
// lowest empty slot, by id).
void Match::seat_present_players() {
  SlotList& slots = wait.player_slot_array;
  const auto online = [this](int id) {
    // The range test comes first because the id, which may come from an announcement, is used as
    // an array index.
    return id >= 0 && id <= max_player_id && fields.online_players_array[static_cast<size_t>(id)];
  };
  // Leavers are cleared before anyone is seated, so their slots can be reused: with 1, 2, 3, 0 in
  // the slots, player 1 gone and player 4 new, the result is 4, 2, 3, 0.
  for (size_t slot = 1; slot < slots.size(); ++slot)
    if (slots[slot] != 0 && !online(slots[slot])) slots[slot] = 0;
  for (int id = 1; id <= max_player_id; ++id)
    if (online(id) && std::find(slots.begin() + 1, slots.end(), id) == slots.end()) seat_player(slots, id);
}

// One frame of the screen: settle who is creator, take or send the slot list and the start, then
// redraw the rows. The creator's own changes and received announcements raise the same
// player_slots_updated flag, so both end in check_for_slot_update.
void Match::RoomWaitEnterFrame() {
  if (!host_.on_room_wait()) {
    // Asks for the room wait panel directly, because find would search the match panel once the
    // match is on.
    if (DisplayObject* panel = room_wait_panel()) panel->clear_enter_frame();
    return;
  }
  follow_room_creator();
  rw_player_counter();
  check_start_animation();
  if (!is_creator()) {
    // Must run before check_for_slot_update, which clears the flag this call depends on.
    check_player_slot_announce();
    check_for_start_game();
  } else {
    room_creator_send_start_game_data();
  }
  run_transfer_functions();
  check_for_slot_update();
  SharedTable& table = host_.table();
  if (table_is_one(table, "room_creator_kick")) {
    // Cleared before leaving, so one kick acts once.
    set_table(table, "room_creator_kick", 0.0);
    host_.return_to_room_setup();
    return;
  }
  // Asked again because the start checks above may have moved on to the match; find below would
  // then search the wrong panel.
  if (!host_.on_room_wait()) {
    if (DisplayObject* panel = room_wait_panel()) panel->clear_enter_frame();
    return;
  }
  DisplayObject* loading = find("gui_room_wait_screen_loading");
  // The overlay goes on the first frame past the deadline: entered at 5000 ms, it is still shown
  // at 7000 and hidden from 7001.
  if (loading != nullptr && loading->visible && wait.room_wait_screen_loading_timer < host_.now_ms())
    loading->visible = false;
}

// Runs before the announcement is taken in the same frame, so a newly announced list is counted
// one frame later.
void Match::rw_player_counter() { wait.rw_player_count = seated_count(wait.player_slot_array); }

void Match::check_start_animation() {
  DisplayObject* animation = find("start_animation");
  if (animation == nullptr) return;
  // Frame 1 is the resting state. Testing for it starts the animation once instead of throwing it
  // back to frame 2 on every frame.
  if (wait.rw_player_count >= 2 && animation->current_frame() == 1) {
    animation->goto_and_play(2);
  } else if (wait.rw_player_count < 2 && animation->current_frame() != 1) {
    animation->goto_and_stop(1);
  }
}

// Copies the announced list but leaves the flag set, so that check_for_slot_update still redraws
// the rows. A second call in the same frame, as after follow_room_creator, copies the same values
// again.
void Match::check_player_slot_announce() {
  const SharedTable& table = host_.table();
  if (!table_is_one(table, "player_slots_updated")) return;
  // Size minus one is the limit without index 0: five entries ask for four slots, and the list
  // keeps its length.
  wait.player_slot_array = announced_slots(table, static_cast<int>(wait.player_slot_array.size()) - 1);
}

void Match::check_for_start_game() {
  SharedTable& table = host_.table();
  if (!table_is_one(table, "start_the_game")) return;
  set_table(table, "start_the_game", 0.0);
  host_.go_to_match();
}

// The creator's side of the start: rw_start_button_click sets the flag, and the next frame queues
// the final slots with the start mark before this client goes to the match.
void Match::room_creator_send_start_game_data() {
  SharedTable& table = host_.table();
  if (!table_is_one(table, "start_the_game")) return;
  room_creator_send_start_game_data_core();
  set_table(table, "start_the_game", 0.0);
  host_.go_to_match();
}

void Match::room_creator_send_start_game_data_core() {
  room_creator_announce_player_teams();
  // Appended after the announcement because that call assigns the whole queue text; the other way
  // round the start mark would be lost.
  fields.queue.announce_player_data += "&start_the_game=1";
  fields.transfer.instant_transfer = true;
}

void Match::room_creator_announce_player_teams() {
  // Assigned rather than appended: the text carries every slot, so a newer list can replace one
  // still waiting in the queue.
  fields.queue.announce_player_data = slot_announcement(wait.player_slot_array, false);
  // Raises the flag locally too, since the creator does not take announcements and its own rows
  // would otherwise not be redrawn.
  set_table(host_.table(), "player_slots_updated", 1.0);
}

void Match::check_for_slot_update() {
  SharedTable& table = host_.table();
  if (!table_is_one(table, "player_slots_updated")) return;
  refresh_player_rows();
  // Cleared after the redraw, so a flag raised while the rows are refilled does not cause another
  // redraw on the next frame.
  set_table(table, "player_slots_updated", 0.0);
}

void Match::refresh_player_rows() {
  const SharedTable& table = host_.table();
  const SlotList& slots = wait.player_slot_array;
  const auto name_in = [&](size_t slot) {
    return slots[slot] != 0 ? table_text(table, pl(slots[slot], "name")) : host_.lang("waiting_player");
  };
  // Bounded by both lists, as fewer rows than slots may exist when a row symbol could not be
  // created.
  for (size_t i = 0; i < wait.rw_player_item_array.size() && i + 1 < slots.size(); ++i) {
    DisplayPtr row = wait.rw_player_item_array[i].lock();
    if (!row) continue;
    const size_t slot = i + 1;
    row->goto_and_stop(slots[slot] != 0 ? row_look_occupied : row_look_waiting);
    if (auto* name = row->find_as<TextField>("player_name")) name->set_text(name_in(slot));
    if (!is_creator()) continue;
    auto* combo = dynamic_cast<ComboBox*>(row->find("player_name_combo"));
    if (combo == nullptr) continue;
    combo->remove_all();
    // Each combo box lists all slots in order, empty ones under the waiting text, so item index j
    // - 1 stands for slot j. player_name_combo_listener relies on this order.
    for (size_t j = 1; j < slots.size(); ++j) combo->add_item(name_in(j), std::to_string(j));
    combo->select(static_cast<int>(slot) - 1);
  }
}

void Match::room_creator_handle_player_login(int player) {
  follow_room_creator();
  if (!is_creator() || !host_.on_room_wait()) return;
  // With every slot taken nothing changes, so nothing is announced.
  if (seat_player(wait.player_slot_array, player)) room_creator_announce_player_teams();
}

void Match::room_creator_handle_player_logout(int player) {
  // If the player who left was the creator, this may make the present client creator and drop the
  // leaver during the takeover; unseat_player then finds nobody and no second announcement is
  // made.
  follow_room_creator();
  if (!is_creator() || !host_.on_room_wait()) return;
  if (unseat_player(wait.player_slot_array, player)) room_creator_announce_player_teams();
}

void Match::player_name_combo_listener(int row) {
  if (!is_creator() || row < 1 || static_cast<size_t>(row) > wait.rw_player_item_array.size()) return;
  DisplayPtr item = wait.rw_player_item_array[static_cast<size_t>(row) - 1].lock();
  auto* combo = item ? dynamic_cast<ComboBox*>(item->find("player_name_combo")) : nullptr;
  if (combo == nullptr || combo->selected_index < 0) return;
  // Item index plus one is the slot: picking item 0 in row 3 swaps slots 3 and 1, so no player is
  // lost or doubled.
  swap_slots(wait.player_slot_array, row, combo->selected_index + 1);
  room_creator_announce_player_teams();
}

void Match::rw_start_button_click() {
  host_.play_sound("sfx_klik");
  // Uses the count of the last frame, not a fresh one.
  if (wait.rw_player_count < 2) {
    host_.pop_error(host_.lang("not_enough_player"));
    return;
  }
  // Only marks the start; the frame handler does the sending and the change of screen.
  set_table(host_.table(), "start_the_game", 1.0);
  fields.new_match_flag = true;
}

void Match::rw_kick_player_click(int row) {
  host_.play_sound("sfx_klik");
  if (!is_creator() || !host_.on_room_wait()) return;
  if (row < 1 || static_cast<size_t>(row) >= wait.player_slot_array.size()) return;
  const int player = wait.player_slot_array[static_cast<size_t>(row)];
  // The creator cannot kick itself.
  if (player == host_.identity().plid) return;
  // The slot stays filled here; room_creator_handle_player_logout is what empties it.
  host_.send_whisper("&room_creator_kick=1", player);
}

void Match::rw_execute_chat_send() {
  host_.play_sound("sfx_klik");
  auto* input = dynamic_cast<TextField*>(find("rw_chat_text"));
  if (input == nullptr || input->text().empty()) return;
  host_.send_chat(host_.identity().user_name + ": " + input->text());
  input->set_text("");
}

void Match::rw_create_chat_boxes() {
  DisplayObject* holder = find("rw_chat_box_item_holder");
  if (holder == nullptr) return;
  holder->remove_all_children();
  wait.rw_chat_box_item_array.clear();
  for (size_t i = 0; i < rw_chat_box_line_limit; ++i) {
    DisplayPtr box = host_.create_symbol("rw_chat_box_text_holder", "rw_chat_box_" + std::to_string(i));
    // Stopping early leaves fewer boxes, which rw_update_chat_box_text allows for by skipping
    // lines without one.
    if (!box) return;
    box->visible = false;
    box->touch_enabled = false;
    wait.rw_chat_box_item_array.push_back(box->handle());
    holder->add_child(std::move(box));
  }
}

// Stacks the lines upwards from the holder's origin, newest at the bottom. Box heights of 20 for
// the newest line and 35 for the one before put them at y -20 and -55.
void Match::rw_update_chat_box_text(const std::vector<std::string>& lines, int current_color) {
  const std::vector<int> colors = room_chat_colors(lines.size(), current_color);
  float cursor = 0;
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
  // without wrapping, and an empty list is skipped.
  for (size_t n = lines.size(); n-- > 0;) {
    if (n >= wait.rw_chat_box_item_array.size()) continue;
    DisplayPtr box = wait.rw_chat_box_item_array[n].lock();
    if (!box) continue;
    auto* text = box->find_as<TextField>("chat_box_text");
    if (text == nullptr) continue;
    text->set_text(lines[n]);
    // Measured after set_text, because the height depends on the new text; the 5 is spacing.
    const float height = text->text_height() + 5;
    if (DisplayObject* background = box->find("text_bg_color")) {
      background->goto_and_stop(colors[n]);
      const Rect bounds = background->local_bounds();
      // Stretches the background to the line: height 40 over a 20 high picture gives scale 2. The
      // test avoids dividing by zero.
      if (bounds.h > 0) background->scale_y = height / bounds.h;
    }
    cursor -= height;
    box->y = cursor;
    box->visible = true;
  }
  // Boxes of lines that scrolled out stay hidden.
  for (size_t n = lines.size(); n < wait.rw_chat_box_item_array.size(); ++n)
    if (DisplayPtr box = wait.rw_chat_box_item_array[n].lock()) box->visible = false;
}

}  // namespace boomgrid
