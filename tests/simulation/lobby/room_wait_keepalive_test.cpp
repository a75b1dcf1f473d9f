// A player waiting alone in its room, against a room core in memory with the
// real 60-second idle limit, on the manual clock: the kit's heartbeat keeps
// the room alive for as long as the player waits, and a room server that
// goes away shows as the lost-connection lines in the room's chat list.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr int64_t real_idle_limit_ms = 60'000;
constexpr int64_t ten_minutes_ms = 10 * 60'000;
constexpr std::string_view connection_error_line = "Connection error. Attempting to reconnect.";
constexpr std::string_view connection_lost_line = "Connection lost. Please refresh the game to play.";

class RoomWaitKeepalive : public ::testing::Test {
 protected:
  RoomWaitKeepalive() : rig({{40, false, real_idle_limit_ms}}) {}

  // A guest's quick game: no room listed, so it creates one and waits in it.
  GameRoot& creator_waiting_alone() {
    GameRoot& creator = rig.add_game();
    EXPECT_TRUE(rig.enter_lobby(creator, "Lone Owl", -801, true));
    EXPECT_TRUE(rig.wait([&] { return creator.current_screen() == Screen::room_wait; }));
    EXPECT_EQ(rig.rooms[0]->status().rooms, 1u);
    return creator;
  }

  LobbyRig rig;
};

size_t lines_equal(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
}

TEST_F(RoomWaitKeepalive, AloneForTenMinutesTheRoomStaysAndASecondPlayerJoinsIt) {
  GameRoot& creator = creator_waiting_alone();
  rig.wait([] { return false; }, ten_minutes_ms);
  EXPECT_EQ(creator.current_screen(), Screen::room_wait);
  EXPECT_TRUE(creator.kit.lx_socket_is_open());
  EXPECT_TRUE(creator.kit.rw_chat_box_array.empty());  // no connection notice
  EXPECT_EQ(rig.rooms[0]->status().rooms, 1u);
  EXPECT_EQ(rig.rooms[0]->status().players, 1u);

  GameRoot& second = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(second, "Guest 802", -802));
  ASSERT_TRUE(rig.wait_poll(second));
  EXPECT_EQ(LobbyRig::text_of(second, "room_item_0.room_name"), "Lone Owl");
  EXPECT_EQ(LobbyRig::text_of(second, "room_item_0.room_players"), "1/4");
  ASSERT_TRUE(rig.tap(second, "room_item_0"));
  ASSERT_TRUE(rig.wait([&] { return second.current_screen() == Screen::room_wait; }));
  EXPECT_EQ(second.kit.plid, 2);
  EXPECT_EQ(rig.rooms[0]->status().players, 2u);
}

TEST_F(RoomWaitKeepalive, ARoomServerThatWentAwayShowsTheLostConnectionLines) {
  GameRoot& creator = creator_waiting_alone();
  rig.wait([] { return false; }, 2 * real_idle_limit_ms);
  ASSERT_TRUE(creator.kit.lx_socket_is_open());

  rig.rooms[0].reset();
  ASSERT_TRUE(rig.wait([&] { return lines_equal(creator.kit.rw_chat_box_array, connection_lost_line) > 0; },
                       2 * real_idle_limit_ms));
  const std::vector<std::string>& lines = creator.kit.rw_chat_box_array;
  EXPECT_EQ(lines_equal(lines, connection_error_line), 1u);
  EXPECT_LT(std::find(lines.begin(), lines.end(), connection_error_line) - lines.begin(),
            std::find(lines.begin(), lines.end(), connection_lost_line) - lines.begin());
  EXPECT_FALSE(creator.room.game_active);
  EXPECT_EQ(creator.current_screen(), Screen::room_wait);

  // The kit closed the connection on giving up, and with it the heartbeat.
  EXPECT_EQ(creator.kit.lx_heartbeat_timer.id(), 0u);
}

}  // namespace
}  // namespace boomgrid::lobby_testing
