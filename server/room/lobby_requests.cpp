// Requests of a connection that is not seated in a room. Each handled request
// ends with "R?" unless it seated the connection (a seated client would take
// "R?" as a cue to enter again) or ended it.
#include "server/room/room_engine.h"
#include "server/room/room_texts.h"

namespace boomgrid::room::detail {

void RoomEngine::handle_request(Client& client, std::string_view line, Millis now) {
  using room_protocol::Line;
  auto [keyword, rest] = split_word(line);
  std::optional<Line> request = room_protocol::request_of(line);
  if (request == Line::room_entry && !parse_room_id(keyword)) request.reset();
  if (!request) {
    send_error(client, texts::unknown_request);
    prompt(client);
    return;
  }
  switch (*request) {
    case Line::quit:
      end_connection(client, "quit", true);
      return;
    case Line::version:
      if (!version_accepted(rest)) {
        count_refusal("old_version");
        refuse(client, texts::update_game, "client version " + std::string(rest.substr(0, 16)) + " too old");
        return;
      }
      break;
    case Line::room_list_request:
      list_rooms(client, now);
      break;
    case Line::room_check:
      check_room(client, rest);
      break;
    case Line::status_request:
      outlet_.send(client.id, wire(room_protocol::status_line(static_cast<std::int64_t>(players_),
                                                              static_cast<std::int64_t>(rooms_.size())),
                                   false));
      break;
    case Line::create:
      if (create_room(client, rest, now)) return;
      break;
    case Line::reentry:
      if (reenter_room(client, rest, now)) return;
      break;
    case Line::room_entry:
      if (enter_room(client, line, now)) return;
      break;
    default:  // a line of a seated player, out of place here
      send_error(client, texts::unknown_request);
      break;
  }
  if (!client.gone) prompt(client);
}

bool RoomEngine::version_accepted(std::string_view version) const {
  if (settings_.min_client_version <= 0) return true;
  std::optional<std::int64_t> number = parse_integer(version);
  return number && *number >= settings_.min_client_version;
}

void RoomEngine::list_rooms(Client& client, Millis now) {
  if (!client.list_rate.take(now)) {
    refuse(client, texts::too_many_room_lists, "too many room list requests");
    return;
  }
  if (room_list_stale_) build_room_list();
  outlet_.send(client.id, room_list_answer_);
}

void RoomEngine::build_room_list() {
  // Free rooms first: those are the ones a player can join, and the client
  // keeps only its best-scored 300 anyway. The answer stops at the first room
  // that would take it past its byte limit.
  std::string& line = room_list_answer_;
  line = "RI D2 ";
  const std::size_t byte_limit = settings_.room_list_max_bytes - 1;  // the line feed
  std::size_t listed = 0;
  bool full = false;
  std::string entry;
  for (bool free_pass : {true, false}) {
    for (const auto& [id, room] : rooms_) {
      if (listed >= settings_.room_list_limit || full) break;
      if ((room.players < room.player_limit()) != free_pass) continue;
      entry.clear();
      if (listed != 0) entry.push_back('|');
      entry += std::to_string(id) + " " + std::to_string(room.players) + " " + room.arguments;
      if (!room.dynamic_arguments.empty()) entry += " " + room.dynamic_arguments;
      if (line.size() + entry.size() > byte_limit) {
        full = true;
        break;
      }
      line += entry;
      ++listed;
    }
  }
  line.push_back('\n');
  room_list_stale_ = false;
}

void RoomEngine::check_room(const Client& client, std::string_view room_text) {
  std::optional<RoomId> id = parse_room_id(room_text);
  auto room = id ? rooms_.find(*id) : rooms_.end();
  if (room == rooms_.end()) {
    send_error(client, texts::no_such_room);
    return;
  }
  outlet_.send(client.id, wire(room_protocol::line_of(room_protocol::Line::room_situation,
                                                      {std::to_string(*id), std::to_string(room->second.players)}),
                               true));
}

bool RoomEngine::create_room(Client& client, std::string_view request, Millis now) {
  std::optional<CreateRequest> create = parse_create(request);
  if (!create) {
    send_error(client, texts::bad_request);
    return false;
  }
  if (draining_) {
    count_refusal("draining");
    send_error(client, texts::shutting_down);
    return false;
  }
  // A "|" would split the room list entry, and the player limit decides the
  // slots; the client never sends either wrong. Every byte of them goes into
  // every room list answer.
  int limit = room_protocol::player_limit_of(create->arguments, settings_.max_room_players);
  if (create->arguments.find('|') != std::string_view::npos || limit == 0 ||
      create->arguments.size() > settings_.max_room_arguments) {
    send_error(client, texts::bad_room_arguments);
    return false;
  }
  if (rooms_.size() >= settings_.max_rooms) {
    count_refusal("room_limit");
    log("refused conn " + std::to_string(client.id) + ": room limit reached");
    send_error(client, texts::too_many_rooms);
    return false;
  }
  auto held = rooms_per_address_.find(client.address);
  if (held != rooms_per_address_.end() && held->second >= settings_.max_rooms_per_address) {
    log("refused conn " + std::to_string(client.id) + ": room limit of the address reached");
    send_error(client, texts::too_many_rooms);
    return false;
  }
  ++rooms_per_address_[client.address];
  RoomId id = next_room_id_++;
  Room& room = rooms_[id];
  room.id = id;
  room.arguments = create->arguments;
  room.creator_address = client.address;
  room_list_stale_ = true;
  room.slots.assign(static_cast<size_t>(limit), nullptr);
  room.seats.assign(static_cast<size_t>(limit), {});
  start_clock(room, now);
  log("room " + std::to_string(id) + " created by conn " + std::to_string(client.id) + " (limit " +
      std::to_string(limit) + ")");
  seat(client, room, 1, create->user_id, create->user_name, now);
  return true;
}

bool RoomEngine::enter_room(Client& client, std::string_view line, Millis now) {
  std::optional<EntryRequest> entry = parse_entry(line);
  if (!entry) {
    send_error(client, texts::bad_request);
    return false;
  }
  if (draining_) {
    count_refusal("draining");
    send_error(client, texts::shutting_down);
    return false;
  }
  auto room = rooms_.find(entry->room);
  if (room == rooms_.end()) {
    send_error(client, texts::no_such_room);
    return false;
  }
  int slot = room->second.lowest_free_slot();
  if (slot == 0) {
    send_error(client, texts::room_full);
    return false;
  }
  if (refuse_second_seat(client, room->second, entry->user_id)) return false;
  seat(client, room->second, slot, entry->user_id, entry->user_name, now);
  return true;
}

bool RoomEngine::reenter_room(Client& client, std::string_view request, Millis now) {
  std::optional<ReentryRequest> reentry = parse_reentry(request);
  if (!reentry) {
    send_error(client, texts::bad_request);
    return false;
  }
  auto room = rooms_.find(reentry->room);
  if (room == rooms_.end()) {
    send_error(client, texts::no_such_room);
    return false;
  }
  // The slot is kept for nobody: a re-entry gets it only while it is still
  // free, otherwise the client hears what a full room says and gives up.
  const std::vector<Client*>& slots = room->second.slots;
  if (reentry->slot > room->second.player_limit() || slots[static_cast<size_t>(reentry->slot - 1)] != nullptr) {
    send_error(client, texts::room_full);
    return false;
  }
  if (refuse_second_seat(client, room->second, reentry->user_id)) return false;
  seat(client, room->second, reentry->slot, reentry->user_id, reentry->user_name, now);
  return true;
}

bool RoomEngine::seated_in(const Room& room, std::int64_t user_id) const {
  for (const Client* present : room.slots) {
    if (present != nullptr && present->user_id == user_id) return true;
  }
  return false;
}

// One seat per user and room: a second one would let a connection pose as a
// player who is already there. The client hears what a full room says.
bool RoomEngine::refuse_second_seat(const Client& client, const Room& room, std::int64_t user_id) {
  if (!seated_in(room, user_id)) return false;
  log("refused conn " + std::to_string(client.id) + ": user already seated in room " + std::to_string(room.id));
  send_error(client, texts::room_full);
  return true;
}

}  // namespace boomgrid::room::detail
