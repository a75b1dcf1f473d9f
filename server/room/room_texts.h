#pragma once
// Texts of the "ER" lines. Each begins with its blank: the client takes
// everything after "ER" as the text and acts on three of them by exact match
// (no such room, room full, too many rooms). The rest are shown to the player.
#include <string_view>

namespace boomgrid::room::texts {

inline constexpr std::string_view no_such_room = " No such room";
inline constexpr std::string_view room_full = " Room full";
inline constexpr std::string_view too_many_rooms = " Too many rooms. Please join an existing room.";

inline constexpr std::string_view update_game = " Your game is out of date. Please update it to play.";
inline constexpr std::string_view line_too_long = " Line too long.";
inline constexpr std::string_view too_many_lines = " Too many lines. Please slow down.";
inline constexpr std::string_view timed_out = " Connection timed out.";
inline constexpr std::string_view server_full = " This server is full. Please try again later.";
inline constexpr std::string_view too_many_from_address = " Too many connections from your address.";
inline constexpr std::string_view unknown_request = " Unknown request.";
inline constexpr std::string_view bad_request = " Bad request.";
inline constexpr std::string_view bad_room_arguments = " Bad room arguments.";

}  // namespace boomgrid::room::texts
