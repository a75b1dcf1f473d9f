// The game client's reader and the room server's reader of the same lines
// must agree: every line the server relays from a player is one the client
// reads as a variable message, credited to that player, with the values the
// server read; every line the client would take for a reply of the server
// is one the server refuses to relay. Room arguments made by the client's
// creation form read back through the server's room list as the server
// applied them. The client is a real GameRoot, the server a real room core.
#include <gtest/gtest.h>

#include "client/lobbex/room_entries.h"
#include "client/lobbex/tests/kit_test_support.h"
#include "common/room_protocol.h"
#include "server/room/memory_harness.h"

namespace boomgrid {
namespace {

using kit_testing::KitRig;
using room::ConnectionId;
using room::MemoryHarness;
using room::RoomSettings;

constexpr int sender_slot = 1;
constexpr int receiver_plid = 2;

// A room of two on a room core without the envelope: the line under test is
// compared as it was sent.
class TwoSeatedPlayers {
 public:
  TwoSeatedPlayers() : harness(settings()) {
    sender = harness.connect();
    harness.send_line(sender, "C d2playerlimit=4&d2roomname=Agree 101 Sender");
    receiver = harness.connect();
    harness.send_line(receiver, "1 102 Receiver");
    (void)harness.take_lines(sender);
    (void)harness.take_lines(receiver);
  }

  // True when the receiver gets the line exactly as the sender sent it.
  bool relays(const std::string& line) {
    harness.send_line(sender, line);
    for (const std::string& received : harness.take_lines(receiver))
      if (received == line) return true;
    return false;
  }

  MemoryHarness harness;
  ConnectionId sender = 0;
  ConnectionId receiver = 0;

 private:
  static RoomSettings settings() {
    RoomSettings s;
    s.hash_salt.clear();
    return s;
  }
};

// What a receiving client did with one line: took it for a reply of the
// server (its table stays empty), or wrote its pairs into the table.
struct ClientReading {
  bool read_as_variables = false;
  std::map<std::string, std::string, std::less<>> table;
};

ClientReading client_reading(KitRig& rig, const std::string& line) {
  GameRoot& game = rig.add_client("Receiver", 102);
  game.kit.plid = receiver_plid;
  // What its entry lines told it: the sender made the room (its kick counts).
  game.kit.lx_room_seating.entered();
  game.kit.lx_room_seating.player_entered(sender_slot);
  game.kit.lx_room_seating.clock_arrived(receiver_plid);
  game.kit.shared_table.clear();
  game.kit.convert_socket_message(line);
  ClientReading reading;
  reading.table = game.kit.shared_table;
  reading.read_as_variables = !reading.table.empty();
  return reading;
}

TEST(ProtocolAgreement, TheServerRelaysExactlyWhatTheClientReadsAsThePlayersOwnVariables) {
  struct Case {
    std::string line;
    bool relayed;  // what both sides must make of it; asserted after they are compared
  };
  // Every line carries at least one pair, so a client that reads it as
  // variables leaves something in its table.
  const Case cases[] = {
      {"&pl1x=180&pl1y=60&thispl=1&", true},
      {"&thispl=1=9&x=1&", true},               // a value ends at its second "="
      {"&a=1&b=2=3&c&=5&thispl=1&", true},       // a piece without "=" is skipped
      {"&x=1&thispl=1&x=2&", true},              // the later pair of a name wins
      {"Px=1&thispl=1&", true},                  // "P" without its blank is no leave
      {"Jx=1&thispl=1&", true},
      {"ST 1 2&thispl=1&", true},                // the status reply is not the game's
      {"&room_creator_kick=1&thispl=1&", true},
      {"&x=1&thispl=2&", false},                 // names another sender
      {"&x=1&thispl=1&thispl=2&", false},
      {"&thispl=01&", false},
      {"&x=1&", false},                          // names no sender
      {"R?&thispl=1&", false},
      {"RI D2 1 0 d2playerlimit=4&thispl=1&", false},
      {"RIx=1&thispl=1&", false},
      {"RR 1 4&thispl=1&", false},
      {"OK 1&thispl=1&", false},
      {"ER Room full&thispl=1&", false},
      {"P 1&thispl=1&", false},
      {"J 1 5 Name&thispl=1&", false},
  };
  KitRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TwoSeatedPlayers room;
    const bool relayed = room.relays(c.line);
    const ClientReading client = client_reading(rig, c.line);
    if (relayed) {
      ASSERT_TRUE(client.read_as_variables) << "relayed a line the client takes for the server's";
      auto sender = client.table.find(room_protocol::sender_variable);
      ASSERT_NE(sender, client.table.end());
      EXPECT_EQ(sender->second, std::to_string(sender_slot)) << "the client credits another player";
      for (const room_protocol::Pair& pair : room_protocol::read_pairs(c.line)) {
        auto entry = client.table.find(pair.name);
        ASSERT_NE(entry, client.table.end()) << pair.name;
        EXPECT_EQ(std::optional<std::string_view>(entry->second), room_protocol::last_value(c.line, pair.name))
            << pair.name;
      }
    }
    if (!client.read_as_variables) {
      EXPECT_FALSE(relayed) << "relayed a line the client takes for the server's";
    }
    EXPECT_EQ(relayed, c.relayed);
  }
}

TEST(ProtocolAgreement, RoomArgumentsFromTheCreationFormReadBackAsTheServerAppliedThem) {
  const CreateRoomValues forms[] = {
      {1, 4, "Red Fox", 1, "Normal"},
      {3, 2, "a&b=c|d", 2, "Advanced (+10)"},
      {2, 3, "  two  blanks ", 1, "x=y&z"},
  };
  KitRig rig;
  for (const CreateRoomValues& form : forms) {
    SCOPED_TRACE(form.room_name);
    MemoryHarness harness;
    const ConnectionId creator = harness.connect();
    harness.send_line(creator, "C " + lx_create_room_arguments(form) + " 101 Creator");
    const std::vector<std::string> answer = harness.take_lines(creator);
    ASSERT_GE(answer.size(), 2u);
    ASSERT_TRUE(answer[1].starts_with("OK 1")) << answer[1];

    const ConnectionId lister = harness.connect();
    harness.send_line(lister, "RI");
    const std::vector<std::string> list = harness.take_lines(lister);
    ASSERT_GE(list.size(), 2u);
    const std::vector<D2RoomEntry> rooms = parse_d2_room_list(list[1]);
    ASSERT_EQ(rooms.size(), 1u) << list[1];

    GameRoot& game = rig.add_client("Lister", 103);
    game.kit.shared_table.clear();
    game.kit.lobbex_getVar(lx_decode_create_room_arguments(rooms[0].creation_arguments));
    const auto& table = game.kit.shared_table;
    const int applied = room_protocol::player_limit_of(rooms[0].creation_arguments, 4);
    EXPECT_EQ(applied, form.player_limit);
    EXPECT_EQ(table.at("d2playerlimit"), std::to_string(applied));
    EXPECT_EQ(table.at("d2mapid"), std::to_string(form.map_id));
    std::string shown_name;
    for (char ch : form.room_name)
      if (ch != '&' && ch != '=' && ch != '|') shown_name.push_back(ch);
    EXPECT_EQ(table.at("d2roomname"), shown_name);
  }
}

}  // namespace
}  // namespace boomgrid
