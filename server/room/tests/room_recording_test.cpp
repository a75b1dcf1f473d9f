/*
 * Tests room recording from both ends. `SeenRecording` stands in for the recorder and shows what
 * the core reports while players act; the `RoomRecorder` tests then make the same calls by hand
 * and read back the files it writes.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "room_test_support.h"
#include "server/room/room_recorder.h"

namespace boomgrid::room::testing {
namespace {

namespace fs = std::filesystem;

// What the core reports, as lines "<room> <ms> <line>" and "<room> ended".
class SeenRecording final : public RoomRecording {
 public:
  // Copies the views into strings, so the checks do not depend on how long the caller's text
  // lives.
  void room_line(RoomId room, std::string_view arguments, Millis now, std::string_view line) override {
    lines.push_back(std::to_string(room) + " " + std::to_string(now) + " " + std::string(line));
    last_arguments = arguments;
  }
  void room_ended(RoomId room) override { lines.push_back(std::to_string(room) + " ended"); }
  Lines lines;
  std::string last_arguments;
};

class RoomRecordingTest : public RoomTest {
 protected:
  // Set before any connection opens, so that the first arrival is reported too.
  RoomRecordingTest() { harness.core().set_recording(&seen); }
  SeenRecording seen;
};

TEST_F(RoomRecordingTest, RoomWideLinesArrivalsAndDeparturesWithoutTheEnvelopeNorWhispers) {
  const ConnectionId alice = create(4, "1 Alice");
  const ConnectionId bob = join(1, "1043 Bob Stone");
  // One timestamp serves every expected line, as the harness clock is not advanced in this test.
  const std::string t = std::to_string(harness.now());
  harness.send_line(alice, room_line("&pl1xtg=20&maparr=[[1~~1]]", 1));
  harness.send_line(bob, seal("/W 2 &pingtimer=5000&thispl=2&"));
  harness.send_line(bob, room_line("&pl2xtg=660", 1));  // in the creator's name: dropped, not recorded
  harness.send_line(bob, "Q");
  harness.close(alice);
  // Alice's line is recorded opened, with its sender id still on. Bob's "Q" gives "P 2"; when
  // Alice, the last player, closes, the room ends and no "P 1" is recorded.
  EXPECT_EQ(seen.lines, (Lines{"1 " + t + " J 1", "1 " + t + " J 2", "1 " + t + " &pl1xtg=20&maparr=[[1~~1]]&thispl=1&",
                               "1 " + t + " P 2", "1 ended"}));
  EXPECT_EQ(seen.last_arguments, room_arguments(4));
}

struct RecordFolder {
  // The process id keeps test runs at the same time apart, and anything left under that name is
  // removed first so that the file count is right.
  RecordFolder() : dir(fs::temp_directory_path() / ("boomgrid-record-test-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RecordFolder() { fs::remove_all(dir); }
  [[nodiscard]] std::vector<fs::path> files() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path());
    // A directory is listed in no fixed order, and the test picks its files by index.
    std::sort(found.begin(), found.end());
    return found;
  }
  static std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir;
};

TEST(RoomRecorder, OneFilePerRoomNamedSafelyAndCutOffAtItsSize) {
  RecordFolder folder;
  Lines log;
  {
    // The recorder lives in an inner block, so it is destroyed before the files are read. Room 8
    // is never ended and relies on that.
    RoomRecorder recorder(folder.dir, 200, [&log](std::string_view line) { log.emplace_back(line); });
    recorder.room_line(7, "d2mapid=1&d2roomname=../../etc/Red%Fox!&d2playerlimit=4&d2gametype=1", 1000, "J 1");
    recorder.room_line(8, "d2mapid=1&d2playerlimit=4", 1000, "J 1");
    // Later calls pass no arguments; the file's name and note come from the room's first line.
    recorder.room_line(7, "", 1050, "&pl1xtg=20&thispl=1&");
    // Each of these takes 38 bytes in the file with its time and newline, so ten of them cannot
    // fit into 200.
    for (int i = 0; i < 10; ++i) recorder.room_line(8, "", 2000 + i, "&pl1xtg=340&pl1ytg=180&thispl=1&");
    recorder.room_ended(7);
  }
  const std::vector<fs::path> files = folder.files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0].filename().string().ends_with("-room7-_etc_Red_Fox_.rec")) << files[0];
  EXPECT_TRUE(files[1].filename().string().ends_with("-room8-room.rec")) << files[1];
  // The room's note holds its map, limit and name, and nothing else of its arguments.
  EXPECT_EQ(RecordFolder::text_of(files[0]),
            "# boomgrid room recording 1\n# room d2mapid=1&d2playerlimit=4&d2roomname=../../etc/Red%Fox!\n"
            "1000 J 1\n1050 &pl1xtg=20&thispl=1&\n");
  const std::string cut = RecordFolder::text_of(files[1]);
  // The closing note has to fit within the limit as well, so recording must stop early enough to
  // leave room for it.
  EXPECT_LE(cut.size(), 200u);
  EXPECT_TRUE(cut.ends_with("\n# recording stopped: record_max_bytes reached\n")) << cut;
  // Several lines came after the cut, yet the log mentions it once.
  EXPECT_EQ(log, (Lines{"record: room 8 reached record_max_bytes; its recording stops"}));
}

TEST(RoomRecorder, SafeFileNamesTable) {
  // A run of unsuitable bytes becomes one "_", so the two bytes of "\xc3\xa4" give a single one. A
  // name with nothing usable becomes "room", and a long one is cut to 40 characters. The case with
  // a zero byte gives its length, since a plain literal would end at "x".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Red%Fox", "Red_Fox"}, {"", "room"}, {"/", "room"}, {"..", "room"}, {"a/b\\c:d", "a_b_c_d"},
      {"\xc3\xa4rger", "_rger"}, {std::string_view("x\0y", 3), "x_y"},
      {"0123456789012345678901234567890123456789XYZ", "0123456789012345678901234567890123456789"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(RoomRecorder::safe_file_name(name), safe) << name;
}

}  // namespace
}  // namespace boomgrid::room::testing
