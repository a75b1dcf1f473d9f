// The room list's pure pieces: the dynamic reply, the room arguments, the
// sort score, the ping icon and the server list file.
#include <gtest/gtest.h>

#include "client/lobbex/room_entries.h"
#include "client/lobbex/server_list_file.h"

namespace boomgrid {
namespace {

// Checks the functions that turn room data into text and back, rank rooms and read the server
// file, all by plain calls without a client or a socket. A reply separates rooms by bars and the
// fields of a room by blanks, so a "%" stands for a blank inside a field. The creation arguments
// are encoded that way on sending and decoded when the list is shown to the reader.
constexpr std::string_view example_reply =
    "RI D2 4 2 d2mapid=3&d2mapname=Map_3&d2playerlimit=4&d2roomname=Red%Fox&d2gametype=1&d2gametype_name="
    "Beginner%(-10)|9 4 d2mapid=1&d2mapname=Map_1&d2playerlimit=4&d2roomname=Blue&d2gametype=2&d2gametype_name="
    "Advanced%(+10)";

TEST(D2RoomList, ReadsTheExampleReply) {
  const std::vector<D2RoomEntry> rooms = parse_d2_room_list(example_reply);
  ASSERT_EQ(rooms.size(), 2u);
  // The room id comes first and the player count second, so "4 2" is room 4 with two players.
  EXPECT_EQ(rooms[0].room_id, 4);
  EXPECT_EQ(rooms[0].players, 2);
  EXPECT_EQ(lx_decode_create_room_arguments(rooms[0].creation_arguments),
            "d2mapid=3&d2mapname=Map_3&d2playerlimit=4&d2roomname=Red Fox&d2gametype=1&d2gametype_name=Beginner (-10)");
  EXPECT_EQ(rooms[0].dynamic_arguments, "");
  EXPECT_EQ(rooms[1].room_id, 9);
  EXPECT_EQ(rooms[1].players, 4);
}

TEST(D2RoomList, ShortAndEmptyPieces) {
  struct Case {
    std::string_view line;
    size_t rooms;
    int64_t id;
    int players;
    std::string_view creation;
    std::string_view dynamic;
  };
  // Each row gives a line, the expected number of rooms and the fields of the first room. A room
  // with unreadable numbers still counts as a room.
  const Case cases[] = {
      {"RI D2 ", 0, 0, 0, "", ""},                        // a server without rooms
      {"RI D2", 0, 0, 0, "", ""},
      {"RI D2 7", 1, 7, 0, "", ""},                       // missing fields read as 0 and none
      {"RI D2 7 3", 1, 7, 3, "", ""},
      {"RI D2 ||7 3 a=1||", 1, 7, 3, "a=1", ""},          // empty pieces are skipped
      {"RI D2 7 3 a=1 team1count=2&team2count=1", 1, 7, 3, "a=1", "team1count=2&team2count=1"},
      {"RI D2 x y a=1", 1, 0, 0, "a=1", ""},              // numbers that are not numbers read as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    const std::vector<D2RoomEntry> rooms = parse_d2_room_list(c.line);
    ASSERT_EQ(rooms.size(), c.rooms);
    // Without this, the rows that expect no rooms would index an empty vector.
    if (rooms.empty()) continue;
    EXPECT_EQ(rooms[0].room_id, c.id);
    EXPECT_EQ(rooms[0].players, c.players);
    EXPECT_EQ(rooms[0].creation_arguments, c.creation);
    EXPECT_EQ(rooms[0].dynamic_arguments, c.dynamic);
  }
}

// Room 4 (2/4, Beginner) and room 9 (4/4, Advanced) from a server with a ping of 100.
TEST(SortScore, TheExampleForLevelsFiveAndTwelve) {
  // The arguments are player limit, players, game type, level, beginner level limit and ping. Two
  // of four players leave a free place for 100000, level 5 suits type 1 for 10000, and the ping
  // leaves 9900, so the score is 119900.
  EXPECT_EQ(room_list_sort_score(4, 2, 1, 5, 10, 100), 100000 + 10000 + (10000 - 100));
  // The room is full and type 2 does not suit level 5, so only the ping part, 9900, remains.
  EXPECT_EQ(room_list_sort_score(4, 4, 2, 5, 10, 100), 0 + 0 + (10000 - 100));
  EXPECT_EQ(room_list_sort_score(4, 2, 1, 12, 10, 100), 100000 + 0 + (10000 - 100));
  EXPECT_EQ(room_list_sort_score(4, 4, 2, 12, 10, 100), 0 + 10000 + (10000 - 100));
  // The level limit itself still counts as a beginner.
  EXPECT_EQ(room_list_sort_score(4, 1, 1, 10, 10, 0), 120000);
  // One level above the limit of 10 loses the 10000 for a suitable game type.
  EXPECT_EQ(room_list_sort_score(4, 1, 1, 11, 10, 0), 110000);
}

TEST(RoomArguments, CreationLineField) {
  CreateRoomValues values{3, 4, "Red Fox", 1, "Beginner (-10)"};
  EXPECT_EQ(lx_create_room_arguments(values),
            "d2mapid=3&d2mapname=Map_3&d2playerlimit=4&d2roomname=Red%Fox&d2gametype=1&d2gametype_name=Beginner%(-10)");
  // Bars are removed rather than encoded, since one inside a name would split the room in two when
  // the list is read.
  values.room_name = "a|b c|";
  values.game_type_name = "Advanced (+10)";
  EXPECT_EQ(lx_create_room_arguments(values),
            "d2mapid=3&d2mapname=Map_3&d2playerlimit=4&d2roomname=ab%c&d2gametype=1&d2gametype_name=Advanced%(+10)");
  // "&" and "=" would cut the name short when the list reads it back.
  values.room_name = "Tom & Jerry=1";
  // Removing "&" leaves the blanks on both sides of it, hence the two "%" signs.
  EXPECT_NE(lx_create_room_arguments(values).find("d2roomname=Tom%%Jerry1&"), std::string::npos);
  // A "%" typed in a name reads back as a blank.
  EXPECT_EQ(lx_decode_create_room_arguments(lx_encode_create_room_arguments("50% off")), "50  off");
}

TEST(PingIcon, FramesBySteps) {
  // Frames start at 3 and rise by one for each full 50 of ping, up to 32: 1449 gives 28 + 3 = 31
  // and 1450 gives 29 + 3 = 32. A negative ping stays at frame 3.
  const std::pair<int64_t, int> cases[] = {{0, 3},    {49, 3},   {50, 4},   {100, 5},
                                           {1449, 31}, {1450, 32}, {90000, 32}, {-5, 3}};
  for (const auto& [ping, frame] : cases) EXPECT_EQ(room_ping_frame(ping), frame) << ping;
}

TEST(ServerListFile, DynamicStaticAndBroken) {
  const ServerListRead dynamic = read_server_list_file(
      "<?xml version=\"1.0\"?>\n<servers>\n  <server host=\"127.0.0.1\" port=\"7701\"/>\n"
      "  <anything host=\"rooms.example\" port=\"7702\"></anything>\n</servers>\n");
  // Has to hold before the list is dereferenced below, because an unreadable file yields no list.
  ASSERT_TRUE(dynamic.servers);
  ASSERT_EQ(dynamic.servers->size(), 2u);
  // The second server has a different element name and is read all the same, so the attributes
  // count and not the tag.
  EXPECT_EQ((*dynamic.servers)[1].host, "rooms.example");
  EXPECT_EQ((*dynamic.servers)[1].port, "7702");
  EXPECT_TRUE(server_list_is_dynamic(*dynamic.servers));

  const ServerListRead fixed = read_server_list_file(
      "<s><a host=\"h\" port=\"1\"><r roomname=\"Arena\" mapname=\"Meadow\" mapid=\"1\" roomid=\"5\"/></a></s>");
  ASSERT_TRUE(fixed.servers);
  ASSERT_EQ((*fixed.servers)[0].rooms.size(), 1u);
  EXPECT_EQ((*fixed.servers)[0].rooms[0].roomname, "Arena");
  EXPECT_EQ((*fixed.servers)[0].rooms[0].roomid, "5");
  // A server that lists its own rooms makes the list static; the one above has servers without
  // rooms.
  EXPECT_FALSE(server_list_is_dynamic(*fixed.servers));

  // Cut-off XML and empty text both give no list, which differs from a list with no servers.
  EXPECT_FALSE(read_server_list_file("<servers><server host=").servers);
  EXPECT_FALSE(read_server_list_file("").servers);
}

}  // namespace
}  // namespace boomgrid
