/*
 * Checks the two readers of a room recording's text. read_recording_lines turns the timed rows
 * into arrivals, departures and room lines and skips notes and rows it can't read;
 * read_recorded_room takes the room's details from the note ahead of those rows.
 */
#include "client/match/rules/recording_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boomgrid::rules {
namespace {

using Kind = RecordedLine::Kind;

// Holds its own copy of the text, and the defaulted comparison lets a whole list be checked at
// once.
struct Seen {
  int64_t ms;
  Kind kind;
  int slot;
  std::string line;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(std::string_view recording) {
  std::vector<Seen> out;
  for (const RecordedLine& line : read_recording_lines(recording))
    out.push_back({line.ms, line.kind, line.slot, std::string(line.line)});
  return out;
}

TEST(RecordingLines, ArrivalsDeparturesAndRoomLinesInFileOrderWithoutNotesOrBrokenRows) {
  const std::string recording =
      "# boomgrid room recording 1\n"
      "# room d2mapid=3&d2playerlimit=4&d2roomname=Red%Fox\n"
      "1000 J 1\n"
      "1010 &pl1xtg=20&thispl=1&\n"
      "1020 J x\n"      // an arrival without a slot
      "soon &a=1&\n"    // no clock
      "1030\n"          // no text
      "1040 J 12\n"
      "1050 P 1\n"
      "# recording stopped: record_max_bytes reached\n";
  // The clock is split off into ms and the rest is kept as text. "J x" is dropped, not passed on
  // as a room line, and a room line has slot 0.
  EXPECT_EQ(seen(recording), (std::vector<Seen>{{1000, Kind::arrival, 1, "J 1"},
                                                {1010, Kind::room_line, 0, "&pl1xtg=20&thispl=1&"},
                                                {1040, Kind::arrival, 12, "J 12"},
                                                {1050, Kind::departure, 1, "P 1"}}));
}

TEST(RecordingLines, TheRoomNoteGivesNameMapAndLimitAndOlderRecordingsHaveNone) {
  const std::optional<RecordedRoom> room =
      read_recorded_room("# boomgrid room recording 1\n# room d2mapid=3&d2playerlimit=4&d2roomname=Red%Fox\n1000 J 1\n");
  ASSERT_TRUE(room);
  // In the note a percent sign stands for the space.
  EXPECT_EQ(room->name, "Red Fox");
  EXPECT_EQ(room->map_id, 3);
  EXPECT_EQ(room->player_limit, 4);

  EXPECT_FALSE(read_recorded_room("# boomgrid room recording 1\n1000 J 1\n"));
  // A note after the first timed line is a player's text, not the room's.
  EXPECT_FALSE(read_recorded_room("# boomgrid room recording 1\n1000 J 1\n# room d2mapid=3\n"));
  // Bad fields don't make the note disappear: "x" and the limit 99 both read as 0, and the missing
  // name is empty.
  const std::optional<RecordedRoom> odd = read_recorded_room("# room d2mapid=x&d2playerlimit=99\n");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->map_id, 0);
  EXPECT_EQ(odd->player_limit, 0);
  EXPECT_EQ(odd->name, "");
}

}  // namespace
}  // namespace boomgrid::rules
