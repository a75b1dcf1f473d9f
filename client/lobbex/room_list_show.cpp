// The collected rooms of a poll and the items that show them: each room's
// arguments are read through the shared variable table, scored by the game,
// and the best ones are shown in the box, filtered by player limit.
#include <algorithm>
#include <array>

#include "client/lobbex/kit_text.h"
#include "client/lobbex/room_list.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/display/text_field.h"
#include "client/platform/printable.h"

namespace boomgrid {
namespace {

// The argument names a room list reads. Only these are taken from a room's
// arguments into the shared table: the arguments come from other players,
// and must not plant entries the room or the match reads.
constexpr std::array<std::string_view, 10> room_argument_names = {
    "d2mapid",    "d2mapname",  "d2playerlimit", "d2roomname", "d2gametype", "d2gametype_name",
    "team1count", "team2count", "team1color",    "team2color"};

// Exact, case-sensitive match against the ten names; lx_read_room_arguments drops every argument
// that fails it.
bool is_room_argument(std::string_view name) {
  return std::find(room_argument_names.begin(), room_argument_names.end(), name) != room_argument_names.end();
}

// The creation arguments and, after a blank, the dynamic ones.
std::pair<std::string_view, std::string_view> split_arguments(std::string_view arguments) {
  // Both parts are views into the caller's text, so that text must outlive them. "a b c" gives "a"
  // and "b": anything after a second blank is dropped, and without a blank the dynamic part is
  // empty.
  const size_t blank = arguments.find(' ');
  if (blank == std::string_view::npos) return {arguments, {}};
  std::string_view dynamic = arguments.substr(blank + 1);
  return {arguments.substr(0, blank), dynamic.substr(0, dynamic.find(' '))};
}

// Takes up to six hex digits in either case, with or without a leading "#" or "0x". Empty, longer
// or non-hex text gives the fallback, so a bad colour from another player leaves the field's
// colour as it was.
Color hex_color(std::string_view text, Color fallback) {
  if (text.starts_with("#")) text.remove_prefix(1);
  if (text.starts_with("0x")) text.remove_prefix(2);
  if (text.empty() || text.size() > 6) return fallback;
  Color value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                       : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return fallback;
    // Each digit shifts the earlier ones up by four bits: "1f" goes 1, then 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<Color>(digit);
  }
  return value;
}

}  // namespace

// A name that is not in the table reads as empty text, so callers cannot tell a missing argument
// from an empty one.
std::string RoomList::lx_table_text(std::string_view name) const {
  const auto entry = kit.shared_table.find(name);
  return entry == kit.shared_table.end() ? std::string() : entry->second;
}

double RoomList::lx_table_number(std::string_view name) const { return kit_number(lx_table_text(name)); }

// One argument text ("%" for blanks) into the table, as "&" + text would be
// read; the room's argument names are cleared first, so that a room without
// one never shows another room's.
void RoomList::lx_read_room_arguments(std::string_view encoded) {
  // The clearing is done by the callers, not here: this function only adds or overwrites. That
  // lets a second call lay the dynamic arguments over the creation ones.
  const std::string text = "&" + lx_decode_create_room_arguments(encoded);
  for (std::string_view piece : kit_split(text, '&')) {
    const std::vector<std::string_view> parts = kit_split(piece, '=');
    if (parts.size() < 2 || !is_room_argument(parts[0])) continue;
    kit.shared_table.insert_or_assign(std::string(parts[0]), std::string(parts[1]));
  }
}

// Must run while lx_dynamic2_server_host and lx_dynamic2_server_port still name the server that
// listed the room, because the record copies them. On return the shared table holds this room's
// arguments.
void RoomList::add_to_d2_room_list_array(int64_t room_id, int players, std::string_view arguments, int64_t ping) {
  const auto [creation, dynamic] = split_arguments(arguments);
  for (std::string_view name : room_argument_names) kit.shared_table.erase(std::string(name));
  lx_read_room_arguments(creation);
  if (!dynamic.empty()) lx_read_room_arguments(dynamic);
  RoomRecord record;
  record.data_room_id = room_id;
  record.data_room_user_amount = players;
  // Both argument texts are kept encoded, since the shared table has space for one room at a time;
  // write_room_info_d2 reads them again when the item is made.
  record.data_room_arguments = std::string(creation);
  record.data_room_dynamic_arguments = std::string(dynamic);
  record.data_room_ping = ping;
  record.data_room_server = lx_dynamic2_server_host;
  record.data_room_port = lx_dynamic2_server_port;
  // With sorting off the score stays 0 and the records keep the order in which they were added.
  if (kit.lx_d2_room_list_sorting_enabled) {
    record.data_sort_index = game_.lobbex_d2_room_list_sort_callback(
        lx_table_text("d2roomname"), lx_table_number("d2playerlimit"), players, lx_table_number("d2gametype"),
        lx_table_number("d2mapid"), lx_table_number("team1count"), lx_table_number("team2count"),
        static_cast<double>(ping));
  }
  lx_d2_room_list_array.push_back(std::move(record));
}

// The position and the coordinate array are reset even when the box is gone, so the next room
// written starts again at position 0.
void RoomList::delete_room_info_list_d2() {
  lx_room_item_shown_position = 0;
  room_item_coordinate_array.clear();
  DisplayPtr box = lx_room_box.lock();
  if (!box) return;
  if (DisplayObject* holder = box->find("lx_room_item_holder")) holder->remove_all_children();
}

void RoomList::create_from_d2_room_list_array() {
  auto& records = lx_d2_room_list_array;
  if (kit.lx_d2_room_list_sorting_enabled) {
    // Highest score first, and stable, so rooms with equal scores stay in the order they were
    // collected: scores 5, 9, 5 become 9, the first 5, the second 5.
    std::stable_sort(records.begin(), records.end(),
                     [](const RoomRecord& a, const RoomRecord& b) { return a.data_sort_index > b.data_sort_index; });
  }
  // A negative maximum counts as 0. The cut comes before the player-limit filter, so filtered
  // rooms use up places: with 12 records, a maximum of 10 and 3 of those ten filtered out, 7 items
  // appear.
  const size_t shown = std::min(records.size(), static_cast<size_t>(std::max(0, kit.lx_d2_room_list_max_length)));
  for (size_t i = 0; i < shown; ++i) write_room_info_d2(records[i]);
  if (DisplayPtr box = lx_room_box.lock())
    if (auto* pane = dynamic_cast<ScrollPane*>(box->find("lx_room_item_scroll_pane"))) pane->refresh();
}

void RoomList::write_room_info_d2(const RoomRecord& record) {
  for (std::string_view name : room_argument_names) kit.shared_table.erase(std::string(name));
  lx_read_room_arguments(record.data_room_arguments);
  const bool dynamic = !record.data_room_dynamic_arguments.empty();
  if (dynamic) lx_read_room_arguments(record.data_room_dynamic_arguments);
  const double limit = lx_table_number("d2playerlimit");
  // A filter of 0 lets every room through; otherwise the limit must match exactly. Returning here
  // leaves the shown position unchanged, so a filtered room leaves no gap in the list.
  if (kit.lx_filtered_room_user_limit != 0 && kit.lx_filtered_room_user_limit != limit) return;

  DisplayPtr box = lx_room_box.lock();
  DisplayObject* holder = box ? box->find("lx_room_item_holder") : nullptr;
  const int position = lx_room_item_shown_position;
  DisplayPtr item = symbols().create("lobbex_room_item", "room_item_" + std::to_string(position));
  if (!item || holder == nullptr) return;

  // 1. Placed by shown position, and found by room id and by position.
  holder->add_child(item);
  // If two servers list the same room id, both items are shown but the id leads to the later one.
  room_item_array[record.data_room_id] = item;
  if (room_item_coordinate_array.size() <= static_cast<size_t>(position))
    room_item_coordinate_array.resize(static_cast<size_t>(position) + 1);
  room_item_coordinate_array[static_cast<size_t>(position)] = item;
  // During a quick join the items are still made and registered, only hidden.
  item->visible = !kit.lobbex_quick_room_join;
  item->x = 5;
  // Rows are 1.1 item heights apart, starting at 5: for an item 40 high, positions 0, 1 and 2 land
  // at 5, 49 and 93.
  item->y = static_cast<float>(5 + position * 1.1 * item->local_bounds().h);

  // 2. Texts; a room reported fuller than its limit shows as full.
  const std::string limit_text = lx_table_text("d2playerlimit");
  // Only the text is capped: 9 players with a limit of 8 show as 8/8, while the tap data below
  // carries the real 9.
  const double players = std::min<double>(record.data_room_user_amount, limit);
  if (auto* field = item->find_as<TextField>("room_name")) field->set_text(lx_table_text("d2roomname"));
  if (auto* field = item->find_as<TextField>("room_players"))
    field->set_text(printable(players) + "/" + limit_text);
  if (auto* field = item->find_as<TextField>("game_type")) field->set_text(lx_table_text("d2gametype_name"));

  // 3. The ping icon.
  if (DisplayObject* icon = item->find("room_ping")) {
    if (kit.lx_room_list_color_icon_type == "availability") {
      // Look 3 while the room has a free place, look 32 once the count reaches the limit.
      icon->goto_and_stop(record.data_room_user_amount < limit ? 3 : 32);
    } else {
      icon->goto_and_stop(room_ping_frame(record.data_room_ping));
    }
  }

  // 4. Team counts, with the dynamic arguments.
  const std::string half = printable(limit / 2);
  // Without dynamic arguments the team fields keep the text and colour the symbol gave them.
  if (dynamic) {
    if (auto* field = item->find_as<TextField>("team1count")) {
      field->set_text(printable(lx_table_number("team1count")) + "/" + half);
      field->format.color = hex_color(lx_table_text("team1color"), field->format.color);
    }
    if (auto* field = item->find_as<TextField>("team2count")) {
      field->set_text(printable(lx_table_number("team2count")) + "/" + half);
      field->format.color = hex_color(lx_table_text("team2color"), field->format.color);
    }
  }

  // 5. The tap area carries the room.
  if (DisplayObject* clicker = item->child("clicker")) {
    // The values are copied out now because the next room written clears these names from the
    // shared table. Unlike static items, roomitemid is the room id here, and
    // room_item_coordinate_id holds the shown position.
    clicker->data = {{"room_name", lx_table_text("d2roomname")},
                     {"map_name", lx_table_text("d2mapname")},
                     {"map_id", lx_table_text("d2mapid")},
                     {"player_limit", limit_text},
                     {"players", printable(record.data_room_user_amount)},
                     {"game_type", lx_table_text("d2gametype")},
                     {"host", record.data_room_server},
                     {"port", record.data_room_port},
                     {"roomid", printable(record.data_room_id)},
                     {"roomitemid", printable(record.data_room_id)},
                     {"room_item_coordinate_id", std::to_string(position)},
                     {"fake_room", std::to_string(record.data_fake_room)},
                     {"team1count", lx_table_text("team1count")},
                     {"team2count", lx_table_text("team2count")}};
    // The position is captured by value, as lx_room_item_shown_position moves on right after this
    // item.
    clicker->on_release = guarded_callback([this, position](TouchEvent&) { trigger_room_item_clicker(position); });
  }

  // 6. The map thumbnail.
  if (DisplayObject* thumb = item->find("room_map_thumb")) {
    thumb->visible = kit.lx_room_item_map_thumb_enabled;
    // Map ids below 1 show the first look.
    thumb->goto_and_stop(std::max(1, kit_int(lx_table_text("d2mapid"))));
  }

  // 7.
  ++lx_room_item_shown_position;
}

}  // namespace boomgrid
