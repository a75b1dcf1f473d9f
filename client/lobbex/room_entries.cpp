#include "client/lobbex/room_entries.h"

#include <algorithm>
#include <cmath>

#include "client/lobbex/kit_text.h"

namespace boomgrid {
namespace {

constexpr std::string_view d2_prefix = "RI D2";

std::string without(std::string_view text, std::string_view characters) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (characters.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

std::string replaced(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

D2RoomEntry read_entry(std::string_view piece) {
  D2RoomEntry entry;
  const size_t first = piece.find(' ');
  entry.room_id = static_cast<int64_t>(kit_int(piece.substr(0, first)));
  if (first == std::string_view::npos) return entry;
  const std::string_view rest = piece.substr(first + 1);
  const size_t second = rest.find(' ');
  entry.players = kit_int(rest.substr(0, second));
  if (second == std::string_view::npos) return entry;
  const std::string_view arguments = rest.substr(second + 1);
  const size_t third = arguments.find(' ');
  entry.creation_arguments = std::string(arguments.substr(0, third));
  if (third != std::string_view::npos) {
    const std::string_view dynamic = arguments.substr(third + 1);
    entry.dynamic_arguments = std::string(dynamic.substr(0, dynamic.find(' ')));
  }
  return entry;
}

}  // namespace

std::vector<D2RoomEntry> parse_d2_room_list(std::string_view line) {
  std::vector<D2RoomEntry> rooms;
  if (line.substr(0, d2_prefix.size()) != d2_prefix) return rooms;
  std::string_view body = line.substr(d2_prefix.size());
  if (!body.empty() && body.front() == ' ') body.remove_prefix(1);
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
  for (std::string_view piece : kit_split(body, '|')) {
    if (piece.empty()) continue;
    rooms.push_back(read_entry(piece));
  }
  return rooms;
}

std::string lx_encode_create_room_arguments(std::string_view text) { return replaced(text, ' ', '%'); }

std::string lx_decode_create_room_arguments(std::string_view text) { return replaced(text, '%', ' '); }

std::string lx_create_room_arguments(const CreateRoomValues& values) {
  const std::string map = std::to_string(values.map_id);
  std::string arguments = "d2mapid=" + map + "&d2mapname=Map_" + map +
                          "&d2playerlimit=" + std::to_string(values.player_limit) +
                          "&d2roomname=" + without(values.room_name, "&=") +
                          "&d2gametype=" + std::to_string(values.game_type) +
                          "&d2gametype_name=" + without(values.game_type_name, "&=");
  return lx_encode_create_room_arguments(without(arguments, "|"));
}

double room_list_sort_score(double player_limit, double players, double game_type, int my_level,
                            int beginner_level_limit, double ping) {
  double score = 0;
  if (player_limit > players) score += 100000;
  const bool advanced_player = my_level > beginner_level_limit;
  const bool suits = advanced_player ? game_type != 1 : game_type == 1;
  if (suits) score += 10000;
  return score + (10000 - ping);
}

int room_ping_frame(int64_t ping_ms) {
  const int64_t frame = 3 + std::max<int64_t>(0, ping_ms) / 50;
  return static_cast<int>(std::min<int64_t>(frame, 32));
}

}  // namespace boomgrid
