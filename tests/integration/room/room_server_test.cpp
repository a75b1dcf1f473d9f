// boomgrid-roomd over real loopback TCP: what a game client sees.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/hash_envelope.h"
#include "room_server_process.h"
#include "room_test_lines.h"

namespace boomgrid::room::testing {
namespace {

TEST(RoomServerProgram, HelpAndBadSettings) {
  ProgramResult help = run_program({ROOMD_PATH, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--listen"), std::string::npos);
  EXPECT_NE(help.output.find("BOOMGRID_HASH_SALT"), std::string::npos);
  EXPECT_EQ(run_program({ROOMD_PATH, "--config", "/nonexistent/roomd.conf"}).status, 2);
  EXPECT_EQ(run_program({ROOMD_PATH, "--listen", "nowhere"}).status, 2);
}

TEST(RoomServerProgram, PlayersMeetRelayWhisperAndLeave) {
  RoomServerProcess server({{"hash_salt", salt}});
  LineClient alice(server.port());
  EXPECT_EQ(bare(alice.read_line()), "R?");
  alice.send_line("V 38");
  EXPECT_EQ(bare(alice.read_line()), "R?");
  alice.send_line("C " + arguments + " 1043 Red Fox");
  EXPECT_EQ(opened(alice.read_line()), "OK 1");
  EXPECT_TRUE(opened(alice.read_line()).starts_with("&tms="));

  LineClient bob(server.port());
  EXPECT_EQ(bare(bob.read_line()), "R?");
  bob.send_line("RI 1");
  EXPECT_EQ(opened(bob.read_line()), "RR 1 1");
  EXPECT_EQ(bare(bob.read_line()), "R?");
  bob.send_line("V 38");
  EXPECT_EQ(bare(bob.read_line()), "R?");
  bob.send_line("1 -5 Blue Jay");
  EXPECT_EQ(opened(bob.read_line()), "OK 2");
  EXPECT_EQ(opened(bob.read_line()), "J 1 1043 Red Fox");
  EXPECT_TRUE(opened(bob.read_line()).starts_with("&tms="));
  EXPECT_EQ(opened(alice.read_line()), "J 2 -5 Blue Jay");

  std::string line = seal_envelope(salt, "&pl2xtg=180&pl2ytg=60&thispl=2&");
  std::string ping = seal_envelope(salt, "/W 2 &pingtimer=123456&thispl=2&");
  bob.send_line(line);
  bob.send_line(ping);
  EXPECT_EQ(bare(alice.read_line()), line);
  EXPECT_EQ(bare(bob.read_line()), ping);  // the own room-wide line never comes back first

  LineClient poll(server.port());
  EXPECT_EQ(bare(poll.read_line()), "R?");
  poll.send_line("RI");
  EXPECT_EQ(bare(poll.read_line()), "RI D2 1 2 " + arguments);
  EXPECT_EQ(bare(poll.read_line()), "R?");
  poll.send_line("ST");
  EXPECT_EQ(bare(poll.read_line()), "ST 2 1");
  poll.send_line("Q");
  EXPECT_TRUE(poll.closed_by_server());

  bob.send_line("Q");
  EXPECT_TRUE(bob.closed_by_server());
  std::optional<std::string> next = alice.read_line();
  while (next && opened(next).starts_with("&tms=")) next = alice.read_line();
  EXPECT_EQ(opened(next), "P 2");
  EXPECT_TRUE(server.wait_for_log("room 1 created by conn 1"));
  EXPECT_EQ(server.stop(), 0);
}

TEST(RoomServerProgram, LimitsRefuseWithAReasonAndClose) {
  RoomServerProcess server({{"max_line_length", "64"}, {"max_connections_per_address", "2"}});
  LineClient first(server.port());
  EXPECT_EQ(bare(first.read_line()), "R?");
  first.send_line(std::string(100, 'x'));
  EXPECT_EQ(bare(first.read_line()), "ER Line too long.");
  EXPECT_TRUE(first.closed_by_server());

  LineClient second(server.port());
  LineClient third(server.port());
  EXPECT_EQ(bare(second.read_line()), "R?");
  EXPECT_EQ(bare(third.read_line()), "R?");
  LineClient fourth(server.port());
  EXPECT_EQ(bare(fourth.read_line()), "ER Too many connections from your address.");
  EXPECT_TRUE(fourth.closed_by_server());
  second.send_line("RI");
  EXPECT_EQ(bare(second.read_line()), "RI D2 ");
  EXPECT_TRUE(server.wait_for_log("refused conn"));
}

// Alice's lines arrive in one read, so a round writes each receiver's share
// at once: Carol's room-wide lines sit apart in the round's buffer (Bob's
// whispers lie between them), so they leave as many pieces joined in one
// write, or in several gathered writes when they are long or many. Whatever
// the way, every line arrives whole and in order.
TEST(RoomServerProgram, LinesWrittenTogetherArriveWholeAndInOrder) {
  struct Case {
    const char* name;
    int lines;
    std::size_t pad;
  };
  const Case cases[] = {{"a few short lines", 5, 10}, {"more than fit one join", 30, 400}, {"many pieces", 150, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomServerProcess server({{"hash_salt", ""}, {"max_lines_per_second", "100000"}, {"line_burst", "100000"}});
    auto seat = [&](LineClient& client, const std::string& line, int others) {
      client.send_line(line);
      std::optional<std::string> got = client.read_line();
      while (got && !got->starts_with("OK ")) got = client.read_line();
      ASSERT_TRUE(got);
      for (int i = 0; i < others; ++i) ASSERT_TRUE(client.read_line());  // J of those already in
    };
    LineClient alice(server.port());
    seat(alice, "C " + arguments + " 1 Alice", 0);
    LineClient bob(server.port());
    seat(bob, "1 2 Bob", 1);
    LineClient carol(server.port());
    seat(carol, "1 3 Carol", 2);

    std::string burst;
    std::vector<std::string> room_lines, whispers;
    for (int i = 0; i < c.lines; ++i) {
      room_lines.push_back("&n=" + std::to_string(i) + "&pad=" + std::string(c.pad, 'x') + "&thispl=1&");
      whispers.push_back("/W 2 &w=" + std::to_string(i) + "&thispl=1&");
      burst += room_lines.back() + "\n" + whispers.back() + "\n";
    }
    alice.send(burst);
    auto next_line = [](LineClient& client) {
      std::optional<std::string> line = client.read_line();
      while (line && (line->starts_with("&tms=") || line->starts_with("J ") || line->starts_with("OK "))) {
        line = client.read_line();
      }
      return bare(line);
    };
    for (int i = 0; i < c.lines; ++i) {
      ASSERT_EQ(next_line(carol), room_lines[static_cast<std::size_t>(i)]);
      ASSERT_EQ(next_line(bob), room_lines[static_cast<std::size_t>(i)]);
      ASSERT_EQ(next_line(bob), whispers[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(server.stop(), 0);
  }
}

TEST(RoomServerProgram, AReceiverThatStopsReadingIsDroppedAndTheOthersKeepTheirLines) {
  RoomServerProcess server({{"hash_salt", ""},
                            {"max_line_length", "70000"},
                            {"max_lines_per_second", "100000"},
                            {"line_burst", "100000"},
                            {"write_queue_limit", "1048576"}});
  // Each step waits for the last one to be seen, so the three join in this order.
  auto read_until = [](LineClient& client, const std::string& prefix) {
    std::optional<std::string> line = client.read_line();
    while (line && !line->starts_with(prefix)) line = client.read_line();
    return line.has_value();
  };
  LineClient alice(server.port());
  alice.send_line("C " + arguments + " 1 Alice");
  ASSERT_TRUE(read_until(alice, "OK 1"));
  LineClient stalled(server.port(), 4096);
  stalled.send_line("1 2 Stalled");
  ASSERT_TRUE(read_until(alice, "J 2 "));
  LineClient carol(server.port());
  carol.send_line("1 3 Carol");
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(carol.read_line());  // R?, OK, J 1, J 2
  ASSERT_TRUE(carol.read_line());                               // tms

  // Carol has the same queue limit as the stalled peer. She reads as the lines go
  // out and alice stays at most a few lines ahead of her, so only the peer that
  // stopped reading can go over the limit, however slowly this machine runs us.
  // How much the kernel buffers for the stalled peer is not assumed: alice sends
  // until the drop is logged, and a few lines more.
  constexpr int ahead_of_carol = 4;     // 256 kB, well under the limit
  constexpr int most_lines = 1024;      // 64 MB: far past any kernel buffering
  constexpr int lines_after_drop = 8;
  const std::string drop_log = "dropped conn 2: write queue over limit";
  const std::string big = "&big=" + std::string(64 * 1024, 'x') + "&thispl=1&";
  int sent = 0;
  int relayed_to_carol = 0;
  bool carol_saw_leave = false;
  auto read_carol = [&] {
    std::optional<std::string> line = carol.read_line();
    if (!line) return false;
    if (*line == "P 2") carol_saw_leave = true;
    if (line->starts_with("&big=")) ++relayed_to_carol;
    return true;
  };
  auto send_big = [&] {
    alice.send_line(big);
    ++sent;
    while (relayed_to_carol < sent - ahead_of_carol) {
      if (!read_carol()) return false;
    }
    return true;
  };
  while (server.log_text().find(drop_log) == std::string::npos && sent < most_lines) {
    ASSERT_TRUE(send_big()) << server.log_text();
  }
  ASSERT_NE(server.log_text().find(drop_log), std::string::npos) << server.log_text();
  for (int i = 0; i < lines_after_drop; ++i) ASSERT_TRUE(send_big()) << server.log_text();
  while (relayed_to_carol < sent || !carol_saw_leave) ASSERT_TRUE(read_carol()) << server.log_text();
  EXPECT_EQ(relayed_to_carol, sent);
  EXPECT_TRUE(carol_saw_leave);
}

}  // namespace
}  // namespace boomgrid::room::testing
