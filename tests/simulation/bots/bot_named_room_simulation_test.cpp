// Computer players started together for one named room, every message of
// the room server held back by a random delay each way: exactly one of them
// creates the room and the others join it. Their seeds set how many
// refreshes each waits before creating; two whose turns are one refresh
// apart must not both create it. (Bots whose seeds give the same wait and
// come first both create it: nothing in the game keeps room names apart.)
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/bot/bot_player.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

TEST(BotNamedRoom, BotsStartedTogetherUnderDelayShareOneRoom) {
  struct Case {
    const char* what;
    std::vector<uint64_t> seeds;
  };
  const Case cases[] = {
      {"waits one refresh apart", {1, 2}},
      {"four bots, two with the same wait", {3, 4, 7, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LobbyRig rig({{20, false}});
    rig.rooms[0]->set_jitter(300, 0x5eed);
    rig.rooms[0]->set_inbound_jitter(300, 0xfeed);
    std::vector<GameRoot*> games;
    std::vector<std::unique_ptr<bot::BotPlayer>> bots;
    for (size_t i = 0; i < c.seeds.size(); ++i) games.push_back(&rig.add_game());
    for (size_t i = 0; i < c.seeds.size(); ++i) {
      bot::BotPlayerOptions options;
      options.seed = c.seeds[i];
      options.room_name = [] { return std::string("Night Owls"); };
      options.start_as_creator_after_ms.reset();  // the room stays on its wait screen
      bots.push_back(std::make_unique<bot::BotPlayer>(*games[i], options));
    }
    rig.after_frame = [&] {
      for (auto& player : bots) player->on_frame();
    };
    const size_t everyone = c.seeds.size();
    const bool seated = rig.wait([&] { return rig.rooms[0]->status().players == everyone; }, 120000);
    // However they got there, a while later every bot still sits in the one room.
    rig.wait([] { return false; }, 30000);
    rig.after_frame = nullptr;
    EXPECT_TRUE(seated);
    EXPECT_EQ(rig.rooms[0]->status().rooms, 1u);
    EXPECT_EQ(rig.rooms[0]->status().players, everyone);
    for (GameRoot* game : games) {
      EXPECT_EQ(game->current_screen(), Screen::room_wait);
      EXPECT_EQ(game->kit.lx_selected_room_name, "Night Owls");
      EXPECT_EQ(game->match.wait.rw_player_count, static_cast<int>(everyone));
    }
  }
}

}  // namespace
}  // namespace boomgrid::lobby_testing
