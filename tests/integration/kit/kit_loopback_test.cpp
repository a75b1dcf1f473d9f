// The kit's connection against the real room server: two GameRoots join a
// room, meet each other, exchange a variable message with a chat line,
// measure their ping and hold the room's clock.
#include <gtest/gtest.h>

#include "client/lobbex/tests/kit_test_support.h"
#include "common/dev_defaults.h"
#include "common/hash_envelope.h"
#include "room_server_process.h"

namespace boomgrid {
namespace {

using kit_testing::KitRig;
using room::testing::LineClient;
using room::testing::RoomServerProcess;

std::string bare(const std::optional<std::string>& line) { return line ? *line : "<nothing>"; }

// A raw client seats itself as the room's creator in slot 1 and stays.
int64_t create_room_as_host(LineClient& host, uint16_t port) {
  EXPECT_EQ(bare(host.read_line()), "R?");
  host.send_line("C d2mapid=1&d2mapname=Map_1&d2playerlimit=4&d2roomname=Kit%Room&d2gametype=2&"
                 "d2gametype_name=Advanced%(+10) 500 Host");
  EXPECT_TRUE(bare(host.read_line()).starts_with("OK 1"));
  LineClient lister(port);
  EXPECT_EQ(bare(lister.read_line()), "R?");
  lister.send_line("RI");
  const std::string list = bare(lister.read_line());
  EXPECT_TRUE(list.starts_with("RI D2 ")) << list;
  lister.send_line("Q");
  return std::stoll(list.substr(6, list.find(' ', 6) - 6));
}

class KitLoopbackTest : public ::testing::Test {
 protected:
  KitLoopbackTest() : host(server.port()) { room_id = create_room_as_host(host, server.port()); }

  GameRoot& joiner(std::string name, double user_id) {
    GameRoot& game = rig.add_client(std::move(name), user_id);
    // The client's own defaults: the salt must be the room server's.
    game.kit.lobbex_define_encryption_salt(GameSettings{}.message_hash_salt);
    game.kit.lobbex_define_client_version(38);
    game.kit.lobbex_define_start_frame(lobby_screen_number(Screen::room_wait));
    game.kit.lobbex_define_lx_ask_ping_timer_max(3000);
    return game;
  }

  // What the room list does when a room is tapped.
  void join(GameRoot& game) {
    game.kit.lx_selected_room_item = room_id;
    game.kit.lx_selected_room_player_limit = 4;
    game.kit.asking_room_situation_flag = true;
    game.kit.lx_socket_connect("127.0.0.1", std::to_string(server.port()));
    ASSERT_TRUE(rig.settle([&] { return game.current_screen() == Screen::room_wait && game.kit.lobbex_tms() != 0; }));
  }

  // True when the host receives this line among its next few.
  bool host_saw(const std::string& wanted) {
    for (int n = 0; n < 8; ++n) {
      const std::optional<std::string> line = host.read_line();
      if (!line) return false;
      if (*line == wanted) return true;
    }
    return false;
  }

  RoomServerProcess server;
  LineClient host;
  int64_t room_id = 0;
  KitRig rig;
};

TEST_F(KitLoopbackTest, TwoClientsMeetTalkAndMeasure) {
  GameRoot& red = joiner("Red Fox", 101);
  GameRoot& blue = joiner("Blue", 102);
  join(red);
  EXPECT_EQ(red.kit.plid, 2);
  EXPECT_TRUE(red.kit.lx_encryption_flag);
  EXPECT_TRUE(rig.traced(red, "Kit: player 1 entered: Host"));

  join(blue);
  EXPECT_EQ(blue.kit.plid, 3);
  EXPECT_TRUE(rig.traced(blue, "Kit: player 2 entered: Red Fox"));
  ASSERT_TRUE(rig.settle([&] { return rig.traced(red, "Kit: player 3 entered: Blue"); }));
  EXPECT_TRUE(host_saw(seal_envelope(dev_hash_salt, "J 2 101 Red Fox")));

  blue.kit.lobbex_set_bad_word_array({"bad"});
  blue.kit.lobbex_chat_send("Blue: Tom & Jerry | bad", 1, "");
  blue.kit.lobbex_transfer_data("&pl3x=180&pl3y=60");
  ASSERT_TRUE(rig.settle([&] { return red.kit.shared_table["pl3x"] == "180"; }));
  EXPECT_EQ(red.kit.shared_table["pl3y"], "60");
  EXPECT_EQ(red.kit.shared_table["thispl"], "3");
  ASSERT_FALSE(red.kit.rw_chat_box_array.empty());
  EXPECT_EQ(red.kit.rw_chat_box_array.back(), "Blue: Tom & Jerry  %#$@^%$");
  EXPECT_EQ(red.kit.lx_reconnection_timeout_counter, 0);

  red.kit.lobbex_ask_ping();
  rig.clock.advance(40);
  ASSERT_TRUE(rig.settle([&] { return red.kit.lx_ping_updated_flag; }));
  EXPECT_EQ(red.kit.lx_current_ping, 40);
  EXPECT_FALSE(blue.kit.lx_ping_updated_flag) << "a whisper reaches only its target";
  EXPECT_NE(blue.kit.lobbex_tms(), 0);
}

}  // namespace
}  // namespace boomgrid
