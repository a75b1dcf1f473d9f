// Many whole matches of four players on one manual clock against the room
// core in memory, every message held back 0-300 ms on its way to the server
// and again on its way back: the games must agree on every bomb, death and
// crown of every match. Disagreements the design allows are counted and
// printed, not failed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>

#include "tests/simulation/agreement/match_ledger.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr int players = 4;
constexpr int64_t jitter_ms = 300;

int env_int(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::atoi(text) : fallback;
}

// Stands in for a player: holds a random arrow for a while, drops bombs now and then.
class RandomPlayer {
 public:
  RandomPlayer(GameRoot& game, uint32_t seed) : game_(game), random_(seed) {}
  void on_frame() {
    if (game_.current_screen() != Screen::match) return;
    if (--frames_left_ <= 0) {
      if (held_ != 0) game_.stage().key_up(KeyEvent{held_, ""});
      static constexpr int keys[] = {37, 38, 39, 40};
      held_ = keys[std::uniform_int_distribution<int>(0, 3)(random_)];
      game_.stage().key_down(KeyEvent{held_, ""});
      frames_left_ = std::uniform_int_distribution<int>(2, 12)(random_);
    }
    if (bomb_down_) {
      game_.stage().key_up(KeyEvent{32, ""});
      bomb_down_ = false;
    } else if (std::uniform_int_distribution<int>(0, 40)(random_) == 0) {
      game_.stage().key_down(KeyEvent{32, ""});
      bomb_down_ = true;
    }
  }

 private:
  GameRoot& game_;
  std::mt19937 random_;
  int held_ = 0;
  int frames_left_ = 0;
  bool bomb_down_ = false;
};

class MatchAgreement : public ::testing::TestWithParam<int> {
 protected:
  static EventLoopOptions quick_loop() {
    EventLoopOptions options;
    // The room core answers from this loop over loopback: a short real wait
    // is enough, and the matches run at the speed of the games' own work.
    options.io_wait_per_step = std::chrono::milliseconds(5);
    return options;
  }
  MatchAgreement() : rig({{20, false}}, quick_loop()), ledger(players) {}

  LobbyRig rig;
  agreement::MatchLedger ledger;
  std::vector<GameRoot*> games;
  std::vector<std::unique_ptr<RandomPlayer>> brains;
};

TEST_P(MatchAgreement, EveryGameSeesTheSameMatches) {
  const int matches = env_int("BOOMGRID_AGREEMENT_MATCHES", 4);
  const uint32_t seed = 0x5eed0000u + static_cast<uint32_t>(GetParam());
  const char* names[] = {"Red Fox", "Blue Jay", "Green Elk", "Gold Bee"};
  for (int i = 0; i < players; ++i) {
    GameRoot& game = rig.add_game();
    ASSERT_TRUE(rig.enter_lobby(game, names[i], -901 - i, true));
    ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000));
    game.run.client_config.sudden_death_onset_ms = 40000;
    games.push_back(&game);
    brains.push_back(std::make_unique<RandomPlayer>(game, seed + static_cast<uint32_t>(i)));
  }
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (*game->fields().print("player_slot_array") != "1,2,3,4" || game->kit.lobbex_tms() == 0) return false;
    return true;
  }));
  rig.rooms[0]->set_jitter(jitter_ms, seed);
  rig.rooms[0]->set_inbound_jitter(jitter_ms, seed ^ 0xa5a5u);
  const SilentAudio& audio = rig.audio;
  rig.loop.set_frame_handler([&] {
    for (size_t i = 0; i < games.size(); ++i) {
      const size_t sounds_before = audio.history().size();
      games[i]->on_frame();
      bool took_bonus = false;
      for (size_t s = sounds_before; s < audio.history().size(); ++s)
        took_bonus = took_bonus || audio.history()[s].name == "sfx_bonus_new";
      ledger.sample(static_cast<int>(i), *games[i], took_bonus);
      brains[i]->on_frame();
    }
  });
  ASSERT_TRUE(rig.tap(*games[0], "rw_start_button"));

  const auto started = std::chrono::steady_clock::now();
  const int64_t virtual_start = rig.loop.now_ms();
  std::vector<agreement::MatchVerdict> verdicts;
  ASSERT_TRUE(rig.wait([&] {
    for (agreement::MatchVerdict& verdict : ledger.judge()) verdicts.push_back(std::move(verdict));
    return static_cast<int>(verdicts.size()) >= matches;
  }, int64_t{matches} * 240'000)) << verdicts.size() << " of " << matches << " matches";
  rig.loop.set_frame_handler(nullptr);

  // The room server compared the same points and found no game apart.
  for (const std::string& line : rig.rooms[0]->log())
    EXPECT_EQ(line.find("match digest"), std::string::npos) << line;

  int bombs = 0, deaths = 0, points = 0, packs = 0, won = 0, by_design = 0, held_back = 0;
  for (const agreement::MatchVerdict& verdict : verdicts) {
    for (const std::string& fault : verdict.faults) ADD_FAILURE() << "match " << verdict.ordinal << ": " << fault;
    for (const std::string& note : verdict.by_design) std::cout << "  match " << verdict.ordinal << ": " << note << "\n";
    bombs += verdict.bombs;
    deaths += verdict.deaths;
    points += verdict.digest_points;
    packs += verdict.packs;
    won += verdict.winner ? 1 : 0;
    by_design += static_cast<int>(verdict.by_design.size());
    held_back += verdict.own_crown_held_back;
  }
  std::cout << "agreement: " << verdicts.size() << " matches, " << bombs << " bombs, " << deaths << " deaths, " << won
            << " won, " << (verdicts.size() - won) << " without a winner, " << points << " digest points, " << packs
            << " packs, " << by_design << " allowed disagreements, " << held_back
            << " own crowns held back by the protection time; " << (rig.loop.now_ms() - virtual_start) / 1000
            << " s of match time in "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MatchAgreement, ::testing::Range(0, 2));

}  // namespace
}  // namespace boomgrid::lobby_testing
