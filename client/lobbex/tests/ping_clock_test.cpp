// The ping whisper on its interval, the answer, and the shared clock.
#include <gtest/gtest.h>

#include "client/lobbex/tests/kit_test_support.h"

namespace boomgrid {
namespace {

using kit_testing::KitRig;
using kit_testing::ScriptedPeer;

// Checks how the client measures its ping and keeps the shared clock, with time moved by hand. The
// client whispers its own clock value to itself as pingtimer, and when that line comes back the
// difference to the present time is the ping. The later tests hand lines straight to lobbex_getVar
// and need no connection.
TEST(PingTest, AsksOnTheFirstTickThenEveryInterval) {
  KitRig rig;
  GameRoot& game = rig.add_client();
  ScriptedPeer peer(rig.loop.io());
  game.kit.lobbex_define_encryption_salt("");
  game.kit.lobbex_define_lx_ask_ping_timer_max(3000);
  ASSERT_TRUE(kit_testing::connect_to(rig, game, peer));
  game.kit.plid = 1;
  const int64_t start = rig.clock.now_ms();
  std::vector<std::string> sent;
  // The first tick asks at once; 2999 is one millisecond short of the interval and 3000 reaches
  // it.
  for (int64_t tick : {0, 1000, 2999, 3000}) {
    rig.clock.set(start + tick);
    game.kit.lobbex_ask_ping();
  }
  ASSERT_TRUE(rig.settle([&] {
    // Lines are gathered across waits because take_lines empties the peer's buffer. A whisper sent
    // too early would take second place and fail the comparison.
    for (std::string& line : peer.take_lines()) sent.push_back(line);
    return sent.size() >= 2;
  }));
  EXPECT_EQ(sent, (std::vector<std::string>{"/W 1 &pingtimer=" + std::to_string(start) + "&thispl=1&",
                                            "/W 1 &pingtimer=" + std::to_string(start + 3000) + "&thispl=1&"}));
}

TEST(PingTest, AnswerGivesThePingOnce) {
  KitRig rig;
  GameRoot& game = rig.add_client();
  game.kit.plid = 1;
  EXPECT_EQ(game.kit.lx_current_ping, 200);
  game.kit.lobbex_getVar("&x=1&thispl=2&");
  EXPECT_EQ(game.kit.lx_current_ping, 200) << "no pingtimer, no ping";
  EXPECT_FALSE(game.kit.lx_ping_updated_flag);

  const int64_t sent = rig.clock.now_ms();
  rig.clock.advance(180);
  game.kit.lobbex_getVar("/W 1 &pingtimer=" + std::to_string(sent) + "&thispl=1&");
  EXPECT_EQ(game.kit.lx_current_ping, 180);
  EXPECT_TRUE(game.kit.lx_ping_updated_flag);
  // The value is reset once used, so the next line without a pingtimer leaves the ping at 180.
  EXPECT_EQ(game.kit.shared_table["pingtimer"], "0");

  game.kit.lx_ping_updated_flag = false;
  rig.clock.advance(500);
  game.kit.lobbex_getVar("&y=1&thispl=2&");
  EXPECT_EQ(game.kit.lx_current_ping, 180);
  EXPECT_FALSE(game.kit.lx_ping_updated_flag);
}

TEST(SharedClockTest, ServerValueReplacesTheAdvancedClock) {
  KitRig rig;
  GameRoot& game = rig.add_client();
  EXPECT_EQ(game.kit.lobbex_tms(), 0);
  game.kit.lobbex_advance_tms(50);
  EXPECT_EQ(game.kit.lobbex_tms(), 0) << "no server value yet";
  game.kit.lobbex_getVar("&tms=5000");
  game.kit.lobbex_advance_tms(100);
  EXPECT_EQ(game.kit.lobbex_tms(), 5100);
  // The server's value wins even when it is lower: the clock goes back from 5100 to 5050.
  game.kit.lobbex_getVar("&tms=5050");
  EXPECT_EQ(game.kit.lobbex_tms(), 5050);
}

}  // namespace
}  // namespace boomgrid
