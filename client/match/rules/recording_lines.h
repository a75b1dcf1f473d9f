#pragma once
// The lines of a room's recording (boomgrid-roomd --record), read once for
// everyone who plays one back: each timed line is a player's arrival or
// departure by slot or a room-wide line as it was relayed. The room's own
// note (its name, map and player limit) comes apart, since older recordings
// lack it and a watcher then falls back on plain defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boomgrid::rules {

struct RecordedLine {
  enum class Kind { arrival, departure, room_line };
  int64_t ms = 0;  // the server's clock: the tms the players had
  Kind kind = Kind::room_line;
  int slot = 0;           // arrivals and departures
  std::string_view line;  // room-wide lines: the variables as relayed
};

// Every timed line, in file order. Notes ("#") and lines that are not
// "<ms> <text>" are skipped; so are arrivals and departures without a slot.
[[nodiscard]] std::vector<RecordedLine> read_recording_lines(std::string_view recording);

// The player id a room-wide line is credited to (its last "thispl"); 0 when
// it names none that reads as a number.
[[nodiscard]] int room_line_sender(std::string_view line);

// The note "# room <arguments>" the recorder writes after its header.
struct RecordedRoom {
  std::string name;
  int map_id = 0;
  int player_limit = 0;
};
inline constexpr std::string_view recorded_room_note = "# room ";
[[nodiscard]] std::optional<RecordedRoom> read_recorded_room(std::string_view recording);

}  // namespace boomgrid::rules
