#pragma once
// The room server's readers of the requests a client sends: the numbers and
// names inside the lines of common/room_protocol.h, with the ranges this
// server accepts. They only cut and check text; the core decides what each
// line does.
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/room_protocol.h"

namespace boomgrid::room {

using RoomId = std::uint32_t;
using room_protocol::split_word;

[[nodiscard]] std::optional<std::int64_t> parse_integer(std::string_view text);
[[nodiscard]] std::optional<RoomId> parse_room_id(std::string_view text);

// room id, user id, user name (the rest of the line, blanks included).
struct EntryRequest {
  RoomId room;
  std::int64_t user_id;
  std::string_view user_name;
};
[[nodiscard]] std::optional<EntryRequest> parse_entry(std::string_view line);

// "C", encoded room arguments, user id, user name.
struct CreateRequest {
  std::string_view arguments;
  std::int64_t user_id;
  std::string_view user_name;
};
[[nodiscard]] std::optional<CreateRequest> parse_create(std::string_view after_keyword);

// "J", room id, slot, user id, user name.
struct ReentryRequest {
  RoomId room;
  int slot;
  std::int64_t user_id;
  std::string_view user_name;
};
[[nodiscard]] std::optional<ReentryRequest> parse_reentry(std::string_view after_keyword);

// "/W", target slot, then the variable text.
struct Whisper {
  int target;
};
[[nodiscard]] std::optional<Whisper> parse_whisper(std::string_view payload);

// What the core checks in a seated player's line, read in one pass over its
// pairs (every line of every player passes here, and a pass per check cost
// the relay as much as the rest of its own work).
struct SeatedLineFacts {
  bool sets_clock = false;  // has a tms pair: the clock is the server's alone
  bool sent_by = false;     // every "thispl" in it, at least one, names the given slot
  bool names_digest = false;  // has a pair whose name ends in "digest"
};
[[nodiscard]] SeatedLineFacts read_seated_line(std::string_view payload, int slot);

// True when a player's line may be relayed to the room: it does not read as
// one of the server's own replies to the game (it could fake an entry, a
// leave or an error for everybody else) and it was sent by the sender's own
// slot (receivers credit the line to it).
[[nodiscard]] bool relayable_from(std::string_view payload, const SeatedLineFacts& facts);
[[nodiscard]] bool relayable_from(std::string_view payload, int slot);

}  // namespace boomgrid::room
