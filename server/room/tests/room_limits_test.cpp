#include "room_test_support.h"

namespace boomgrid::room::testing {
namespace {

RoomSettings tight_settings() {
  RoomSettings settings = test_settings();
  settings.max_line_length = 200;
  settings.max_lines_per_second = 10;
  settings.line_burst = 20;
  settings.idle_timeout_ms = 10'000;
  settings.max_connections = 4;
  settings.max_connections_per_address = 3;
  return settings;
}

class RoomLimits : public RoomTest {
 protected:
  RoomLimits() : RoomTest(tight_settings()) {}

  // Alice and Bob in room 1; Bob misbehaves, Alice must not notice beyond "P 2".
  void seat_pair() {
    alice = create(4, "1 Alice");
    bob = join(1, "2 Bob");
    drain({alice, bob});
  }
  void expect_alice_still_served() {
    EXPECT_FALSE(harness.closed_by_server(alice));
    ConnectionId carol = join(1, "3 Carol");
    EXPECT_EQ(received(carol).front(), "OK 2");
    std::string line = room_line("&pl1x=1", 1);
    harness.send_line(alice, line);
    EXPECT_EQ(harness.take_lines(carol), (Lines{line}));
  }
  ConnectionId alice = 0, bob = 0;
};

TEST_F(RoomLimits, OverlongLineEndsTheConnection) {
  seat_pair();
  harness.send(bob, std::string(120, 'x'));
  harness.send(bob, std::string(120, 'x'));
  EXPECT_EQ(payloads(bob), (Lines{"ER Line too long."}));
  EXPECT_TRUE(harness.closed_by_server(bob));
  EXPECT_EQ(received(alice), (Lines{"P 2"}));
  expect_alice_still_served();
}

TEST_F(RoomLimits, LinesFasterThanTheRateEndTheConnection) {
  seat_pair();
  std::string burst;
  for (int i = 0; i < 21; ++i) burst += room_line("&pl2x=" + std::to_string(i), 2) + "\n";
  harness.send(bob, burst);
  Lines at_alice = received(alice);
  ASSERT_EQ(at_alice.size(), 19u + 1u);  // the entry line took one of the 20
  EXPECT_EQ(at_alice.back(), "P 2");
  EXPECT_EQ(payloads(bob), (Lines{"ER Too many lines. Please slow down."}));
  EXPECT_TRUE(harness.closed_by_server(bob));
  expect_alice_still_served();
}

TEST_F(RoomLimits, TheSustainedRateIsAllowedForever) {
  seat_pair();
  for (int second = 0; second < 30; ++second) {
    for (int i = 0; i < 10; ++i) {
      harness.send_line(bob, room_line("&n=1", 2));
      harness.advance(100);
    }
  }
  EXPECT_FALSE(harness.closed_by_server(bob));
}

TEST_F(RoomLimits, SilenceEndsTheConnectionAtTheIdleLimit) {
  ConnectionId id = harness.connect();
  harness.advance(9'900);
  harness.send_line(id, "RI");
  harness.advance(9'900);
  EXPECT_FALSE(harness.closed_by_server(id));
  (void)harness.take_bytes(id);
  harness.advance(idle_sweep_interval_ms + 100);
  EXPECT_EQ(payloads(id), (Lines{"ER Connection timed out."}));
  EXPECT_TRUE(harness.closed_by_server(id));
}

TEST_F(RoomLimits, ConnectionsPerServerAndPerAddressAreBounded) {
  ConnectionId a1 = harness.connect("198.51.100.1");
  ConnectionId a2 = harness.connect("198.51.100.1");
  ConnectionId a3 = harness.connect("198.51.100.1");
  ConnectionId a4 = harness.connect("198.51.100.1");
  EXPECT_EQ(payloads(a4), (Lines{"ER Too many connections from your address."}));
  EXPECT_TRUE(harness.closed_by_server(a4));
  ConnectionId b1 = harness.connect("203.0.113.9");
  ConnectionId b2 = harness.connect("203.0.113.9");
  EXPECT_EQ(payloads(b2), (Lines{"ER This server is full. Please try again later."}));
  EXPECT_TRUE(harness.closed_by_server(b2));

  harness.close(a1);
  ConnectionId a5 = harness.connect("198.51.100.1");
  EXPECT_EQ(payloads(a5), (Lines{"R?"}));
  for (ConnectionId id : {a2, a3, b1}) EXPECT_FALSE(harness.closed_by_server(id));
}

}  // namespace
}  // namespace boomgrid::room::testing
