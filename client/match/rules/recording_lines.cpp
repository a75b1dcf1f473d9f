/*
 * Parses the text of a room's recording in two separate passes: one for the timed rows, one for
 * the room's own note among the leading "#" rows. Both cut the text row by row from the front of a
 * view. A malformed row is skipped rather than failing the whole read, so a damaged recording
 * still yields its readable rows.
 */
#include "client/match/rules/recording_lines.h"

#include <charconv>

#include "common/room_protocol.h"

namespace boomgrid::rules {
namespace {

// Accepts text only if the number fills it to the end, so "120" gives 120 while "12x" gives
// nothing. A minus sign passes; callers that need a positive number check that themselves.
std::optional<int64_t> whole_of(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "J <slot>" and "P <slot>"; anything else is a room-wide line.
bool read_slot_event(std::string_view text, RecordedLine& into) {
  const bool arrival = text.starts_with("J ");
  if (!arrival && !text.starts_with("P ")) return false;
  into.kind = arrival ? RecordedLine::Kind::arrival : RecordedLine::Kind::departure;
  const std::optional<int64_t> slot = whole_of(text.substr(2));
  // Slot 0 marks an arrival or departure without a usable slot: "J 7" gives 7, "J 100" and "J x"
  // give 0. The function still returns true, so that the caller can tell a bad slot event from a
  // room-wide line.
  into.slot = slot && *slot > 0 && *slot < 100 ? static_cast<int>(*slot) : 0;
  return true;
}

}  // namespace

int room_line_sender(std::string_view line) {
  const std::optional<std::string_view> sender = room_protocol::sender_of(line);
  int id = 0;
  // Only the error code is checked, so digits followed by other text still count: "7x" gives 7.
  if (!sender || std::from_chars(sender->data(), sender->data() + sender->size(), id).ec != std::errc{}) return 0;
  return id;
}

std::vector<RecordedLine> read_recording_lines(std::string_view recording) {
  std::vector<RecordedLine> lines;
  while (!recording.empty()) {
    const size_t end = recording.find('\n');
    const std::string_view row = recording.substr(0, end);
    // A last row without a newline takes all that is left; otherwise the newline goes too, and the
    // loop always moves forward.
    recording.remove_prefix(end == std::string_view::npos ? recording.size() : end + 1);
    const size_t blank = row.find(' ');
    if (row.starts_with('#') || blank == std::string_view::npos) continue;
    const std::optional<int64_t> ms = whole_of(row.substr(0, blank));
    if (!ms) continue;
    RecordedLine recorded;
    recorded.ms = *ms;
    // The line is a view into the recording, so the caller must keep that text alive as long as
    // the result.
    recorded.line = row.substr(blank + 1);
    // Slot 0 alone must not drop a row, since room-wide lines carry it too.
    if (read_slot_event(recorded.line, recorded) && recorded.slot == 0) continue;
    lines.push_back(recorded);
  }
  return lines;
}

std::optional<RecordedRoom> read_recorded_room(std::string_view recording) {
  // The note stands among the first lines, before any timed one.
  while (!recording.empty() && recording.front() == '#') {
    const size_t end = recording.find('\n');
    const std::string_view row = recording.substr(0, end);
    recording.remove_prefix(end == std::string_view::npos ? recording.size() : end + 1);
    if (!row.starts_with(recorded_room_note)) continue;
    const std::string_view arguments = row.substr(recorded_room_note.size());
    RecordedRoom room;
    room.name = room_protocol::decode_room_arguments(
        room_protocol::last_value(arguments, room_protocol::room_argument::room_name).value_or(""));
    room.map_id = static_cast<int>(
        whole_of(room_protocol::last_value(arguments, room_protocol::room_argument::map_id).value_or("")).value_or(0));
    room.player_limit = room_protocol::player_limit_of(arguments, 9);
    return room;
  }
  return std::nullopt;
}

}  // namespace boomgrid::rules
