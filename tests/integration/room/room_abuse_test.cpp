// boomgrid-roomd over loopback against clients that do what the game never
// does: crowd the room list, forge the clock or a second seat, stay after a
// kick, put control bytes into the log, and stop the server while it is busy.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/hash_envelope.h"
#include "room_server_process.h"

namespace boomgrid::room::testing {
namespace {

const std::string salt = "AbuseSaltAbuseSaltAbuseSaltAbus3";

std::string arguments(const std::string& name = "Red%Fox") {
  return "d2mapid=2&d2mapname=Map_2&d2playerlimit=4&d2roomname=" + name +
         "&d2gametype=2&d2gametype_name=Advanced%(+10)";
}

std::string opened(const std::optional<std::string>& line) {
  if (!line) return "<nothing>";
  std::optional<std::string_view> payload = open_envelope(salt, *line);
  return payload ? std::string(*payload) : *line;
}

// The next line that is not the clock, opened.
std::string next_payload(LineClient& client) {
  while (true) {
    std::string line = opened(client.read_line());
    if (!line.starts_with("&tms=")) return line;
  }
}

std::unique_ptr<LineClient> greeted(const RoomServerProcess& server) {
  auto client = std::make_unique<LineClient>(server.port());
  EXPECT_EQ(opened(client->read_line()), "R?");
  return client;
}

// A player seated in room `room` (0: creates one) as `slot`, past its entry lines.
std::unique_ptr<LineClient> seated(const RoomServerProcess& server, int room, int slot, const std::string& user) {
  auto client = greeted(server);
  client->send_line(room == 0 ? "C " + arguments() + " " + user : std::to_string(room) + " " + user);
  EXPECT_EQ(opened(client->read_line()), "OK " + std::to_string(slot));
  for (int other = 1; other < slot; ++other) EXPECT_TRUE(opened(client->read_line()).starts_with("J "));
  EXPECT_TRUE(opened(client->read_line()).starts_with("&tms="));
  return client;
}

std::string sealed(const std::string& payload) { return seal_envelope(salt, payload); }

TEST(RoomServerAbuse, OneAddressCannotCrowdTheRoomListOrDropItsReaders) {
  RoomServerProcess server({{"hash_salt", salt}, {"max_rooms_per_address", "8"}, {"write_queue_limit", "262144"}});
  const std::string padded_name(3800, 'x');

  // Forty connections from one address, each trying a room with 3.8 kB of
  // arguments, then one of the most the server takes, then 4 kB of "/DRA".
  std::vector<std::unique_ptr<LineClient>> crowd;
  int seated_count = 0;
  for (int i = 0; i < 40; ++i) {
    crowd.push_back(greeted(server));
    LineClient& client = *crowd.back();
    client.send_line("C " + arguments(padded_name) + " " + std::to_string(100 + i) + " Crowd");
    EXPECT_EQ(opened(client.read_line()), "ER Bad room arguments.");
    EXPECT_EQ(opened(client.read_line()), "R?");
    std::string largest = arguments(std::string(384 - arguments("").size(), 'y'));
    client.send_line("C " + largest + " " + std::to_string(100 + i) + " Crowd");
    std::string answer = opened(client.read_line());
    if (answer.starts_with("OK 1")) {
      ++seated_count;
      EXPECT_TRUE(opened(client.read_line()).starts_with("&tms="));
      client.send_line(sealed("/DRA team1count=" + std::string(4000, '1') + "&"));
    } else {
      EXPECT_EQ(answer, "ER Too many rooms. Please join an existing room.") << i;
    }
  }
  EXPECT_EQ(seated_count, 8);

  // A player asks for the list: the answer holds the eight rooms without
  // their oversized extras, and the asker is still served afterwards.
  auto reader = greeted(server);
  reader->send_line("RI");
  std::string list = opened(reader->read_line());
  ASSERT_TRUE(list.starts_with("RI D2 1 1 d2mapid=2")) << list.substr(0, 80);
  EXPECT_EQ(std::count(list.begin(), list.end(), '|'), 7);
  EXPECT_EQ(list.find("team1count"), std::string::npos);
  EXPECT_LT(list.size(), 8u * 400u);
  EXPECT_EQ(opened(reader->read_line()), "R?");

  // Asking in a loop: the burst is answered, then the connection is refused.
  std::string last;
  int answered = 1;
  for (int i = 0; i < 10 && last.empty(); ++i) {
    reader->send_line("RI");
    std::string line = opened(reader->read_line());
    if (line.starts_with("RI D2")) {
      ++answered;
      EXPECT_EQ(opened(reader->read_line()), "R?");
    } else {
      last = line;
    }
  }
  EXPECT_LE(answered, 5);
  EXPECT_EQ(last, "ER Too many room list requests. Please slow down.");
  EXPECT_TRUE(reader->closed_by_server());
  EXPECT_TRUE(server.wait_for_log("room limit of the address reached"));
}

TEST(RoomServerAbuse, DynamicArgumentsAreTakenOnlyFromTheCreatorAndOnlyShort) {
  RoomServerProcess server(std::map<std::string, std::string>{{"hash_salt", salt}});
  auto creator = seated(server, 0, 1, "1 Alice");
  auto guest = seated(server, 1, 2, "2 Bob");
  EXPECT_EQ(next_payload(*creator), "J 2 2 Bob");

  struct Case {
    const char* who;
    LineClient* sender;
    std::string arguments;
    std::string listed;  // the list entry's extra field afterwards
  };
  const std::string longest(128 - 12, '7');  // with "team1count=" and "&": exactly the cap
  const std::vector<Case> cases = {
      {"creator, short", creator.get(), "team1count=1&", " team1count=1&"},
      {"second player", guest.get(), "team1count=2&", " team1count=1&"},
      {"creator, over the cap", creator.get(), "team1count=" + longest + "9&", " team1count=1&"},
      {"creator, at the cap", creator.get(), "team1count=" + longest + "&", " team1count=" + longest + "&"},
  };
  for (const Case& entry : cases) {
    entry.sender->send_line(sealed("/DRA " + entry.arguments));
    auto lister = greeted(server);
    lister->send_line("RI");
    std::string list = opened(lister->read_line());
    EXPECT_TRUE(list.ends_with(entry.listed)) << entry.who << ": " << list;
  }
}

TEST(RoomServerAbuse, ASeatedPlayerCannotForgeTheClockASecondSeatOrStayAfterAKick) {
  RoomServerProcess server({{"hash_salt", salt}, {"kick_grace_ms", "60000"}});
  auto creator = seated(server, 0, 1, "1 Alice");
  auto mallory = seated(server, 1, 2, "2 Mallory");
  EXPECT_EQ(next_payload(*creator), "J 2 2 Mallory");

  // Lines carrying the server's own clock are dropped, room-wide or whispered.
  for (const std::string& forged : {std::string("&tms=1&thispl=2&"), std::string("&pl2x=1&tms=5&thispl=2&"),
                                    std::string("/W 1 &tms=1&thispl=2&")}) {
    mallory->send_line(sealed(forged));
  }
  // A second connection with a seated user's id and name gets no seat.
  auto twin = greeted(server);
  twin->send_line("1 2 Mallory");
  EXPECT_EQ(opened(twin->read_line()), "ER Room full");
  twin->send_line("J 1 3 2 Mallory");
  EXPECT_EQ(opened(twin->read_line()), "R?");
  EXPECT_EQ(opened(twin->read_line()), "ER Room full");

  // A marker line proves the forged ones were not relayed before it.
  std::string marker = sealed("&pl2x=7&thispl=2&");
  mallory->send_line(marker);
  EXPECT_EQ(next_payload(*creator), "&pl2x=7&thispl=2&");

  // The creator kicks: the whisper arrives, then the seat is gone for everyone.
  std::string kick = sealed("/W 2 &room_creator_kick=1&thispl=1&");
  creator->send_line(kick);
  EXPECT_EQ(next_payload(*mallory), "/W 2 &room_creator_kick=1&thispl=1&");
  EXPECT_EQ(next_payload(*creator), "P 2");
  mallory->send_line(sealed("&pl2x=8&thispl=2&"));
  mallory->send_line(sealed("&chat=still%here&thispl=2&"));
  auto late = seated(server, 1, 2, "3 Carol");
  EXPECT_EQ(next_payload(*creator), "J 2 3 Carol");
  std::string after = sealed("&pl1x=2&thispl=1&");
  creator->send_line(after);
  EXPECT_EQ(next_payload(*late), "&pl1x=2&thispl=1&");
  mallory->send_line("Q");
  EXPECT_TRUE(mallory->closed_by_server());
  EXPECT_TRUE(server.wait_for_log("kicked from room 1"));
  EXPECT_TRUE(server.wait_for_log("user already seated in room 1"));
}

// Slot 1 is not the creator's by itself: after the room's maker left, a
// latecomer gets it, and its kick is dropped; the player seated longest
// kicks it instead.
TEST(RoomServerAbuse, ALatecomerInSlotOneCannotKickTheRoomsCreatorCan) {
  RoomServerProcess server({{"hash_salt", salt}, {"kick_grace_ms", "60000"}});
  auto maker = seated(server, 0, 1, "1 Alice");
  auto bob = seated(server, 1, 2, "2 Bob");
  auto carol = seated(server, 1, 3, "3 Carol");
  maker->send_line("Q");
  EXPECT_TRUE(maker->closed_by_server());
  EXPECT_EQ(next_payload(*bob), "J 3 3 Carol");
  EXPECT_EQ(next_payload(*bob), "P 1");
  EXPECT_EQ(next_payload(*carol), "P 1");

  auto late = greeted(server);
  late->send_line("1 4 Late Owl");
  EXPECT_EQ(opened(late->read_line()), "OK 1");
  EXPECT_EQ(opened(late->read_line()), "J 2 2 Bob");
  EXPECT_EQ(opened(late->read_line()), "J 3 3 Carol");
  EXPECT_EQ(next_payload(*bob), "J 1 4 Late Owl");
  EXPECT_EQ(next_payload(*carol), "J 1 4 Late Owl");

  late->send_line(sealed("/W 2 &room_creator_kick=1&thispl=1&"));
  const std::string marker = sealed("&pl1x=1&thispl=1&");
  late->send_line(marker);
  EXPECT_EQ(next_payload(*bob), "&pl1x=1&thispl=1&");  // the kick, sent first, never reached Bob
  EXPECT_EQ(next_payload(*carol), "&pl1x=1&thispl=1&");
  EXPECT_TRUE(server.wait_for_log("dropped a line: kick not from the creator"));

  bob->send_line(sealed("/W 1 &room_creator_kick=1&thispl=2&"));
  EXPECT_EQ(next_payload(*late), "/W 1 &room_creator_kick=1&thispl=2&");
  EXPECT_EQ(next_payload(*carol), "P 1");
  EXPECT_TRUE(server.wait_for_log("kicked from room 1"));
  EXPECT_EQ(server.stop(), 0) << server.log_text();
}

TEST(RoomServerAbuse, ControlBytesFromClientsAreEscapedInTheLog) {
  RoomServerProcess server(std::map<std::string, std::string>{{"min_client_version", "50"}});
  auto client = greeted(server);
  client->send_line("V \x1b[2J\r\x07roomd: forged line");
  EXPECT_EQ(opened(client->read_line()), "ER Your game is out of date. Please update it to play.");
  ASSERT_TRUE(server.wait_for_log("too old"));
  std::string log = server.log_text();
  EXPECT_NE(log.find("client version \\x1b[2J\\x0d\\x07roomd: for too old"), std::string::npos) << log;
  EXPECT_EQ(log.find('\r'), std::string::npos);
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

TEST(RoomServerAbuse, SigtermWhilePlayersAreSeatedExitsCleanly) {
  RoomServerProcess server(std::map<std::string, std::string>{{"hash_salt", salt}});
  auto creator = seated(server, 0, 1, "1 Alice");
  auto guest = seated(server, 1, 2, "2 Bob");
  auto lister = greeted(server);
  lister->send_line("RI");
  EXPECT_TRUE(opened(lister->read_line()).starts_with("RI D2 1 2"));
  guest->send_line(sealed("&pl2x=1&thispl=2&"));
  EXPECT_EQ(next_payload(*creator), "J 2 2 Bob");
  EXPECT_EQ(server.stop(), 0) << server.log_text();
}

}  // namespace
}  // namespace boomgrid::room::testing
