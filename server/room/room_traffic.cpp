// Seating, leaving, and the lines of seated players: room-wide lines, whispers,
// heartbeats and dynamic room arguments.
#include <algorithm>

#include "common/hash_envelope.h"
#include "server/room/room_engine.h"

namespace boomgrid::room::detail {

using room_protocol::Line;
using room_protocol::line_of;
using room_protocol::room_line_of;

void RoomEngine::seat(Client& client, Room& room, int slot, std::int64_t user_id, std::string_view user_name,
                      Millis now) {
  room.slots[static_cast<size_t>(slot - 1)] = &client;
  room.seats[static_cast<size_t>(slot - 1)] = {client.id, false};
  ++room.players;
  ++players_;
  room_list_stale_ = true;
  client.room = room.id;
  client.seat_room = &room;
  client.slot = slot;
  client.user_id = user_id;
  client.user_name = user_name;
  client.seat_number = next_seat_number_++;

  // The newcomer learns its slot first: it reads every "J" against its own id.
  outlet_.send(client.id, wire(line_of(Line::entered, {std::to_string(slot)}), true));
  std::string arrival =
      wire(line_of(Line::player_entered, {std::to_string(slot), std::to_string(user_id), client.user_name}), true);
  // The others longest seated first, so that the newcomer knows who the
  // room's creator is and who takes the role after it; the clock line after
  // them tells it that they were all.
  std::vector<const Client*> present;
  present.reserve(room.slots.size());
  for (const Client* other : room.slots)
    if (other != nullptr && other != &client) present.push_back(other);
  std::sort(present.begin(), present.end(),
            [](const Client* a, const Client* b) { return a->seat_number < b->seat_number; });
  for (const Client* other : present) {
    outlet_.send(client.id, wire(line_of(Line::player_entered, {std::to_string(other->slot),
                                                                std::to_string(other->user_id), other->user_name}),
                                 true));
    outlet_.send(other->id, arrival);
  }
  outlet_.send(client.id, clock_line(now));
  if (recording_) recording_->room_line(room.id, room.arguments, now, "J " + std::to_string(slot));
}

void RoomEngine::unseat(Client& client) {
  if (client.room == 0) return;
  auto found = rooms_.find(client.room);
  client.room = 0;
  client.seat_room = nullptr;
  if (found == rooms_.end()) return;
  Room& room = found->second;
  room.slots[static_cast<size_t>(client.slot - 1)] = nullptr;
  room.seats[static_cast<size_t>(client.slot - 1)] = {};
  --room.players;
  --players_;
  room_list_stale_ = true;
  if (room.players == 0) {
    end_room(found);
    return;
  }
  if (recording_) recording_->room_line(room.id, room.arguments, last_event_at_, "P " + std::to_string(client.slot));
  std::string leave = wire(line_of(Line::player_left, {std::to_string(client.slot)}), true);
  for (Client* other : room.slots) {
    if (other != nullptr) outlet_.send(other->id, leave);
  }
}

void RoomEngine::end_room(std::map<RoomId, Room>::iterator found) {
  Room& room = found->second;
  log("room " + std::to_string(room.id) + " ended");
  if (recording_) recording_->room_ended(room.id);
  stop_clock(room);
  auto held = rooms_per_address_.find(room.creator_address);
  if (held != rooms_per_address_.end() && --held->second == 0) rooms_per_address_.erase(held);
  rooms_.erase(found);
}

void RoomEngine::handle_room_line(Client& client, std::string_view line, Seal seal, Millis now) {
  // "Q" is never enveloped, also inside a room.
  if (room_line_of(line) == Line::quit) {
    end_connection(client, "quit", true);
    return;
  }
  std::string_view payload = line;
  if (!settings_.hash_salt.empty()) {
    std::optional<std::string_view> opened;
    if (seal == Seal::unchecked) {
      opened = envelope_.open(line);
    } else if (seal == Seal::sound) {
      opened = line.substr(0, line.size() - envelope_suffix_length);
    }
    if (!opened) {
      // Unsealed lines are dropped too: every receiver has seen our sealed
      // "OK" or "J" by now and would drop them itself.
      drop_line(client, "envelope");
      return;
    }
    payload = *opened;
  }
  const SeatedLineFacts facts = read_seated_line(payload, client.slot);
  // The clock is the server's alone: a player's tms would reset every
  // receiver's match timer.
  if (facts.sets_clock) {
    drop_line(client, "server variable");
    return;
  }
  switch (room_line_of(payload)) {
    case Line::whisper:
      whisper(client, payload, line, facts.sent_by, now);
      return;
    case Line::heartbeat:
      return;
    case Line::dynamic_arguments:
      store_dynamic_arguments(client, payload.substr(room_protocol::rule_of(Line::dynamic_arguments).keyword.size()));
      return;
    default:
      break;
  }
  if (!relayable_from(payload, facts)) {
    drop_line(client, "sender");
    return;
  }
  relay(client, line, now);
  if (recording_) recording_->room_line(client.room, room_arguments_of(client), now, payload);
  if (facts.names_digest) referee_digest(client, payload, now);
}

void RoomEngine::relay(const Client& sender, std::string_view line, Millis now) {
  if (sender.seat_room == nullptr) return;
  relay_buffer_.assign(line);
  relay_buffer_.push_back('\n');
  // Receivers owed the clock get it first; then one send of the line to all,
  // so the front can keep a single copy of each for every receiver.
  receivers_.clear();
  clock_receivers_.clear();
  for (Room::Seat& seat : sender.seat_room->seats) {
    if (seat.id == 0 || seat.id == sender.id) continue;
    receivers_.push_back(seat.id);
    if (seat.owes_clock) {
      seat.owes_clock = false;
      clock_receivers_.push_back(seat.id);
    }
  }
  if (!clock_receivers_.empty()) outlet_.send_to_each(clock_receivers_, clock_line(now));
  outlet_.send_to_each(receivers_, relay_buffer_);
}

void RoomEngine::whisper(Client& sender, std::string_view payload, std::string_view line, bool sent_by_sender,
                         Millis now) {
  std::optional<Whisper> parsed = parse_whisper(payload);
  if (!parsed || !sent_by_sender) {
    drop_line(sender, "whisper sender");
    return;
  }
  if (sender.seat_room == nullptr) return;
  const Room& room = *sender.seat_room;
  // Only the creator kicks. Slot 1 is not enough: a latecomer gets it once
  // its first holder has left, and an older client obeys any kick from slot 1.
  const bool kicks = room_protocol::last_value(payload, "room_creator_kick") == "1";
  if (kicks && room.creator() != &sender) {
    drop_line(sender, "kick not from the creator");
    return;
  }
  // A kick aimed at an empty slot names slot 0; such whispers reach nobody.
  if (parsed->target < 1 || parsed->target > room.player_limit()) return;
  Client* target = room.slots[static_cast<size_t>(parsed->target - 1)];
  if (target == nullptr) return;
  relay_buffer_.assign(line);
  relay_buffer_.push_back('\n');
  deliver(*target, relay_buffer_, now);
  // The creator's kick: the kicked client leaves by itself once it reads the
  // whisper, and the seat is taken away now so it cannot stay and play on.
  if (kicks && target != &sender) kick(*target, now);
}

void RoomEngine::kick(Client& target, Millis now) {
  log("conn " + std::to_string(target.id) + " kicked from room " + std::to_string(target.room));
  unseat(target);
  target.kicked = true;
  target.kicked_at = now;
}

void RoomEngine::store_dynamic_arguments(Client& sender, std::string_view arguments) {
  // They travel as one field of every room list entry, and only the room's
  // creator may describe its room (this game never sends them at all).
  if (sender.seat_room == nullptr || sender.seat_room->creator() != &sender ||
      arguments.size() > settings_.max_dynamic_arguments ||
      arguments.find_first_of(" |") != std::string_view::npos) {
    drop_line(sender, "room arguments");
    return;
  }
  auto found = rooms_.find(sender.room);
  if (found == rooms_.end() || found->second.dynamic_arguments == arguments) return;
  found->second.dynamic_arguments = arguments;
  room_list_stale_ = true;
}

std::string_view RoomEngine::room_arguments_of(const Client& client) const {
  auto found = rooms_.find(client.room);
  return found == rooms_.end() ? std::string_view() : std::string_view(found->second.arguments);
}

void RoomEngine::drop_line(Client& sender, std::string_view reason) {
  ++counters_.dropped_lines[std::string(reason)];
  if (sender.dropped_lines++ == 0) log("conn " + std::to_string(sender.id) + " dropped a line: " + std::string(reason));
}

}  // namespace boomgrid::room::detail
