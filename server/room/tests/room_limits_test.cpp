/*
 * Checks the limits that end a connection: line length, line rate, silence, and the number of
 * connections in total and per address. Time is the harness's own and moves only through
 * `advance`, so rates and timeouts come out exactly. The first fixture uses very small limits and
 * checks that other players are still served after one is thrown out; the second opens many
 * connections to test the idle sweep while its set of connections keeps changing.
 */
#include <utility>

#include "room_test_support.h"

namespace boomgrid::room::testing {
namespace {

// Small enough for a few lines to reach each limit: 20 lines at once, then 10 per second, and 200
// bytes to a line.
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
  // Call this only once Bob is gone: Carol must get slot 2, the one he left free. Alice's line
  // must then reach Carol, which shows that the room still relays.
  void expect_alice_still_served() {
    EXPECT_FALSE(harness.closed_by_server(alice));
    ConnectionId carol = join(1, "3 Carol");
    EXPECT_EQ(received(carol).front(), "OK 2");
    std::string line = room_line("&pl1x=1", 1);
    harness.send_line(alice, line);
    // Read with `take_lines`, not `payloads`, to compare the line with its envelope still on.
    EXPECT_EQ(harness.take_lines(carol), (Lines{line}));
  }
  ConnectionId alice = 0, bob = 0;
};

TEST_F(RoomLimits, OverlongLineEndsTheConnection) {
  seat_pair();
  // Neither part ends in a newline, so the limit has to count an unfinished line across sends: 120
  // bytes pass, 240 exceed 200.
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
  // All 21 lines arrive at one instant, so no allowance comes back between them: 19 are relayed,
  // the 20th ends the connection and the 21st is ignored.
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
  // One line per 100 ms is exactly the 10 per second allowed. The 300 lines go far beyond the
  // burst of 20, so the allowance must refill as fast as it is used.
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
  // This line restarts the count: 9,900 ms later the connection is 19,800 ms old but has been
  // silent for less than the limit of 10,000.
  harness.send_line(id, "RI");
  harness.advance(9'900);
  EXPECT_FALSE(harness.closed_by_server(id));
  (void)harness.take_bytes(id);
  // The first 100 ms bring the silence to the limit; the rest gives the sweep one full interval to
  // come round to this connection.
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
  // The refused fourth connection holds no place, so this one is the server's fourth and last. The
  // next is under its address limit but over the total.
  ConnectionId b1 = harness.connect("203.0.113.9");
  ConnectionId b2 = harness.connect("203.0.113.9");
  EXPECT_EQ(payloads(b2), (Lines{"ER This server is full. Please try again later."}));
  EXPECT_TRUE(harness.closed_by_server(b2));

  // A closed connection gives back its place in both counts, so the same address can connect
  // again.
  harness.close(a1);
  ConnectionId a5 = harness.connect("198.51.100.1");
  EXPECT_EQ(payloads(a5), (Lines{"R?"}));
  for (ConnectionId id : {a2, a3, b1}) EXPECT_FALSE(harness.closed_by_server(id));
}

}  // namespace
}  // namespace boomgrid::room::testing

namespace boomgrid::room::testing {
namespace {

// The test opens 120 connections from one address, so both connection limits are raised out of the
// way and only silence can end one.
RoomSettings crowded_settings() {
  RoomSettings settings = test_settings();
  settings.idle_timeout_ms = 10'000;
  settings.max_connections = 200;
  settings.max_connections_per_address = 200;
  return settings;
}

class RoomIdleSweep : public RoomTest {
 protected:
  RoomIdleSweep() : RoomTest(crowded_settings()) {}
};

// The idle sweep looks at a share of the connections per tick. Connections
// open at staggered times, some talk, some leave in the middle of the passes
// that end the others (their places in the sweep's order are taken by
// others): every silent one still ends no earlier than its limit and at most
// one sweep period after it.
TEST_F(RoomIdleSweep, EverySilentConnectionEndsWithinASweepOfItsLimitWhileOthersComeAndGo) {
  const Millis limit = crowded_settings().idle_timeout_ms;
  enum class Kind { silent, talker, leaver };
  struct Watched {
    ConnectionId id;
    Kind kind;
    Millis opened_at;
    Millis leaves_at = 0;
    // Below zero while the connection is open; set once, when its end is first seen.
    Millis ended_at = -1;
  };
  const Millis start = harness.now();
  std::vector<Watched> watched;
  // Leavers go 40 ms apart from 200 ms before the first silent connection is due. The 24 of them
  // leave between 9,800 and 10,720 ms after the start, each before its own limit and most while
  // others are timing out.
  Millis next_leave = start + limit - 200;
  // Openings are 35 ms apart, so the limits fall due at different times. Of every five connections
  // one talks, one leaves and three stay silent.
  for (int i = 0; i < 120; ++i) {
    Kind kind = i % 5 == 1 ? Kind::talker : i % 5 == 3 ? Kind::leaver : Kind::silent;
    watched.push_back({harness.connect(), kind, harness.now()});
    if (kind == Kind::leaver) watched.back().leaves_at = std::exchange(next_leave, next_leave + 40);
    harness.advance(35);
  }
  while (harness.now() < start + 2 * limit) {
    // Steps of 10 ms land exactly on each `leaves_at`, which lets the leavers be checked for
    // equality below.
    harness.advance(10);
    for (Watched& w : watched) {
      if (w.ended_at >= 0) continue;
      if (w.kind == Kind::talker && harness.now() % 3'000 == 0) harness.send_line(w.id, "RI 1");
      if (w.kind == Kind::leaver && harness.now() >= w.leaves_at) {
        harness.close(w.id);
        w.ended_at = harness.now();
      }
      if (harness.closed_by_server(w.id)) w.ended_at = harness.now();
    }
  }
  for (const Watched& w : watched) {
    SCOPED_TRACE("connection " + std::to_string(w.id));
    switch (w.kind) {
      case Kind::talker:
        EXPECT_LT(w.ended_at, 0);
        break;
      case Kind::leaver:
        EXPECT_EQ(w.ended_at, w.leaves_at);
        break;
      case Kind::silent:
        EXPECT_GE(w.ended_at, w.opened_at + limit);
        EXPECT_LE(w.ended_at, w.opened_at + limit + idle_sweep_interval_ms);
        EXPECT_EQ(payloads(w.id).back(), "ER Connection timed out.");
        break;
    }
  }
  // One in five of the 120; a leaver or silent connection still counted here would not have been
  // fully removed.
  EXPECT_EQ(harness.core().status().connections, 24u);  // the talkers
}

}  // namespace
}  // namespace boomgrid::room::testing
