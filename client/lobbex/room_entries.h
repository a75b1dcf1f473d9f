#pragma once
// Pure pieces of the room list and room creation: reading a server's dynamic
// room list reply, the blank-free encoding of room arguments, the arguments a
// new room is created with, and this game's sort score for a listed room.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/room_protocol.h"

namespace boomgrid {

// One room of a "RI D2" reply: "<room id> <players> <creation>[ <dynamic>]".
struct D2RoomEntry {
  int64_t room_id = 0;
  int players = 0;
  std::string creation_arguments;  // still encoded ("%" for blanks)
  std::string dynamic_arguments;   // "" when the room has none
};

// The rooms of a "RI D2 ..." line in reply order; empty pieces are skipped,
// missing numbers read as 0 and a missing argument text as none.
[[nodiscard]] std::vector<D2RoomEntry> parse_d2_room_list(std::string_view line);

// Every blank becomes "%", and back: room arguments travel as one field.
[[nodiscard]] std::string lx_encode_create_room_arguments(std::string_view text);
[[nodiscard]] std::string lx_decode_create_room_arguments(std::string_view text);

// The values of the create-room form at the moment a creation is sent.
using CreateRoomValues = room_protocol::RoomArguments;

// The creation arguments of common/room_protocol.h (room_arguments_text).
[[nodiscard]] std::string lx_create_room_arguments(const CreateRoomValues& values);

// This game's score of a listed room: free rooms first, then rooms of the
// player's own class, then rooms on faster servers.
[[nodiscard]] double room_list_sort_score(double player_limit, double players, double game_type, int my_level,
                                          int beginner_level_limit, double ping);

// The ping icon's look for an answer time: 3 + ping / 50, whole, at most 32.
[[nodiscard]] int room_ping_frame(int64_t ping_ms);

}  // namespace boomgrid
