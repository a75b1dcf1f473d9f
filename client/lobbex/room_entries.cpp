/*
 * Turns the protocol's room list fields into typed entries and computes the numbers used to rank a
 * room and draw its ping icon. The functions keep no state, and the argument encoding is left to
 * room_protocol.
 */
#include "client/lobbex/room_entries.h"

#include <algorithm>
#include <cmath>

#include "client/lobbex/kit_text.h"

namespace boomgrid {

std::vector<D2RoomEntry> parse_d2_room_list(std::string_view line) {
  std::vector<D2RoomEntry> rooms;
  for (const room_protocol::RoomListEntry& listed : room_protocol::read_room_list(line)) {
    rooms.push_back({static_cast<int64_t>(kit_int(listed.room_id)), kit_int(listed.players),
                     std::string(listed.creation_arguments), std::string(listed.dynamic_arguments)});
  }
  return rooms;
}

std::string lx_encode_create_room_arguments(std::string_view text) {
  return room_protocol::encode_room_arguments(text);
}

std::string lx_decode_create_room_arguments(std::string_view text) {
  return room_protocol::decode_room_arguments(text);
}

std::string lx_create_room_arguments(const CreateRoomValues& values) {
  return room_protocol::room_arguments_text(values);
}

double room_list_sort_score(double player_limit, double players, double game_type, int my_level,
                            int beginner_level_limit, double ping) {
  // The weights keep the criteria apart while pings stay between 0 and 10000: a free room of the
  // other class at 120 ms scores 109880, a full one of the player's class at most 20000.
  double score = 0;
  if (player_limit > players) score += 100000;
  const bool advanced_player = my_level > beginner_level_limit;
  const bool suits = advanced_player ? game_type != 1 : game_type == 1;
  if (suits) score += 10000;
  return score + (10000 - ping);
}

int room_ping_frame(int64_t ping_ms) {
  // A ping of 120 ms gives 3 + 2 = 5, 1450 ms or more gives 32, and a negative one counts as 0.
  const int64_t frame = 3 + std::max<int64_t>(0, ping_ms) / 50;
  return static_cast<int>(std::min<int64_t>(frame, 32));
}

}  // namespace boomgrid
