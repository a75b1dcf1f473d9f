// Four computer players on one manual clock, each on its own GameRoot with
// every message of the room server held back by a random delay: they go
// through the screens as guests, take quick games into one room, the first
// starts the match, and they play it to its end by their keys alone; the
// next match starts on every game.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/bot/bot_player.h"
#include "client/match/rules/map_text.h"
#include "client/match/wire_values.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

class BotMatchSimulation : public ::testing::Test {
 protected:
  BotMatchSimulation() : rig({{20, false}}) {
    rig.after_frame = [this] {
      for (auto& player : bots) player->on_frame();
    };
  }
  ~BotMatchSimulation() override { rig.after_frame = nullptr; }

  // One bot after the other takes a quick game, so the first creates the
  // room and the others find it.
  void seat_bots(const std::vector<int>& skills) {
    for (size_t i = 0; i < skills.size(); ++i) {
      GameRoot& game = rig.add_game();
      games.push_back(&game);
      bot::BotPlayerOptions options;
      options.skill = skills[i];
      options.seed = 100 + i;
      options.start_with_players = static_cast<int>(skills.size());
      options.start_as_creator_after_ms = 1000;
      bots.push_back(std::make_unique<bot::BotPlayer>(game, options));
      ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 60000)) << "bot " << i;
      // Matches close in by sudden death after 40 s, so a cautious pair ends too.
      game.run.client_config.sudden_death_onset_ms = 40000;
      // A short inactivity limit: a bot that dies early still touches a key
      // now and then and stays in the room for the next match.
      game.run.client_config.inactivity_timeout = 20000;
    }
  }

  [[nodiscard]] bool everywhere(const std::function<bool(GameRoot&)>& holds, int64_t limit_ms) {
    return rig.wait([&] {
      for (GameRoot* game : games)
        if (!holds(*game)) return false;
      return true;
    }, limit_ms);
  }

  LobbyRig rig;
  std::vector<GameRoot*> games;
  std::vector<std::unique_ptr<bot::BotPlayer>> bots;
};

TEST_F(BotMatchSimulation, FourBotsPlayAWholeMatchUnderRandomDelaysAndTheNextBegins) {
  seat_bots({3, 2, 2, 1});
  rig.rooms[0]->set_jitter(300, 0x5eed);
  ASSERT_TRUE(everywhere([](GameRoot& g) { return g.current_screen() == Screen::match; }, 20000));
  ASSERT_TRUE(everywhere([](GameRoot& g) {
    return g.match.fields.state.game_state == rules::GameState::running && g.match.fields.alive_player_amount == 4;
  }, 20000));
  const std::string first_map = rules::write_map_text(games[0]->match.fields.block_array);

  // The match ends on every game: one or none left standing.
  ASSERT_TRUE(everywhere([](GameRoot& g) { return g.match.fields.state.game_state != rules::GameState::running; },
                         240000));
  for (GameRoot* game : games) EXPECT_LE(game->match.fields.alive_player_amount, 1) << game->kit.plid;
  // Someone dropped bombs, and the deaths came from flames or falling blocks.
  int deaths = 0;
  for (GameRoot* game : games) deaths += table_is_one(game->kit.shared_table, pl(game->kit.plid, "dead")) ? 1 : 0;
  EXPECT_GE(deaths, 3);
  EXPECT_TRUE(rig.screenshot(*games[0], "bots_match_over"));

  // The next match begins everywhere with all four, on a new map.
  ASSERT_TRUE(everywhere([](GameRoot& g) {
    return g.match.fields.state.game_state == rules::GameState::running && g.match.fields.alive_player_amount == 4;
  }, 30000));
  EXPECT_NE(rules::write_map_text(games[0]->match.fields.block_array), first_map);
  // And the bots play it: within a few seconds someone's bomb lies.
  EXPECT_TRUE(rig.wait([&] { return !games[0]->match.fields.combat.bomb_field.bombs.empty(); }, 15000));
  EXPECT_TRUE(rig.screenshot(*games[1], "bots_next_match"));
}

}  // namespace
}  // namespace boomgrid::lobby_testing
