// Many whole matches of four computer players on one manual clock against
// the room core in memory, every message held back 0-300 ms on its way to
// the server and again on its way back: the games must agree on every bomb,
// death, crown and digest point of every match. Disagreements the design
// allows are counted and printed, not failed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "client/bot/bot_player.h"
#include "tests/simulation/agreement/match_ledger.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr int players = 4;
constexpr int64_t jitter_ms = 300;
constexpr int64_t sudden_death_onset_ms = 40000;

int env_int(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::atoi(text) : fallback;
}

class MatchAgreement : public ::testing::TestWithParam<int> {
 protected:
  static EventLoopOptions quick_loop() {
    EventLoopOptions options;
    // The room core answers from this loop over loopback: a short real wait
    // is enough, and the matches run at the speed of the games' own work.
    options.io_wait_per_step = std::chrono::milliseconds(5);
    return options;
  }
  MatchAgreement() : rig({{20, false}}, quick_loop()), ledger(players, 2 * jitter_ms + 100) {}

  LobbyRig rig;
  agreement::MatchLedger ledger;
  std::vector<GameRoot*> games;
  std::vector<std::unique_ptr<bot::BotPlayer>> bots;
};

TEST_P(MatchAgreement, EveryGameSeesTheSameMatches) {
  const int matches = env_int("BOOMGRID_AGREEMENT_MATCHES", 2);
  const uint32_t seed = 0x5eed0000u + static_cast<uint32_t>(GetParam());
  rig.after_frame = [&] {
    for (auto& player : bots) player->on_frame();
  };
  // One bot after the other takes a quick game: the first creates the room,
  // the others find it, and the first starts once all four are in.
  for (int i = 0; i < players; ++i) {
    GameRoot& game = rig.add_game();
    games.push_back(&game);
    bot::BotPlayerOptions options;
    options.skill = 1 + (GetParam() + i) % 3;
    options.seed = seed + static_cast<uint32_t>(i);
    options.start_with_players = players;
    options.start_as_creator_after_ms = 1000;
    bots.push_back(std::make_unique<bot::BotPlayer>(game, options));
    ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 60000)) << "bot " << i;
    // Matches close in by sudden death after 40 s, so every match ends; set
    // once the configuration answer is in, which would put it back.
    game.run.client_config.sudden_death_onset_ms = static_cast<double>(sudden_death_onset_ms);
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
      bots[i]->on_frame();
    }
  });

  const auto started = std::chrono::steady_clock::now();
  const int64_t virtual_start = rig.loop.now_ms();
  std::vector<agreement::MatchVerdict> verdicts;
  ASSERT_TRUE(rig.wait([&] {
    for (agreement::MatchVerdict& verdict : ledger.judge()) verdicts.push_back(std::move(verdict));
    return static_cast<int>(verdicts.size()) >= matches;
  }, int64_t{matches} * 240'000)) << verdicts.size() << " of " << matches << " matches";
  rig.loop.set_frame_handler(nullptr);
  rig.after_frame = nullptr;

  // The room server compared the same points: it names a game apart only
  // at points the ledger found apart for a reason the design allows.
  std::set<int64_t> allowed;
  for (const agreement::MatchVerdict& verdict : verdicts)
    allowed.insert(verdict.points_apart_allowed.begin(), verdict.points_apart_allowed.end());
  int server_named = 0;
  for (const std::string& line : rig.rooms[0]->log()) {
    const size_t at = line.find("match digest");
    if (at == std::string::npos) continue;
    ++server_named;
    const size_t point_at = line.rfind("point ");
    const int64_t point = point_at == std::string::npos ? 0 : std::atoll(line.c_str() + point_at + 6);
    EXPECT_TRUE(allowed.contains(point)) << line;
  }

  int draws = 0, disagreements = 0, winners_died_after_end = 0;
  int bombs = 0, deaths = 0, points = 0, packs = 0, won = 0, by_design = 0, held_back = 0, late_points = 0, late_apart = 0,
      lost = 0, lost_matches = 0, after_lost = 0, missing = 0, unexplained_matches = 0;
  for (const agreement::MatchVerdict& verdict : verdicts) {
    for (const std::string& fault : verdict.faults) ADD_FAILURE() << "match " << verdict.ordinal << ": " << fault;
    // No block falls before the onset, counted from this match's own start;
    // the first game to hold one reads it on its own shared clock, which may
    // stand a little off the creator's.
    if (verdict.sudden_death_after_ms >= 0) {
      EXPECT_GE(verdict.sudden_death_after_ms, sudden_death_onset_ms - 2 * jitter_ms) << "match " << verdict.ordinal;
    }
    std::cout << "  match " << verdict.ordinal << ": first fallen block " << verdict.sudden_death_after_ms << " ms after the start\n";
    for (const std::string& note : verdict.by_design) std::cout << "  match " << verdict.ordinal << ": " << note << "\n";
    for (const std::string& note : verdict.unexplained)
      std::cout << "  match " << verdict.ordinal << " (unexplained): " << note << "\n";
    unexplained_matches += verdict.unexplained.empty() ? 0 : 1;
    bombs += verdict.bombs;
    deaths += verdict.deaths;
    points += verdict.digest_points;
    packs += verdict.packs;
    won += verdict.winner ? 1 : 0;
    draws += verdict.draw ? 1 : 0;
    disagreements += verdict.winner_disagreement ? 1 : 0;
    winners_died_after_end += verdict.winner_died_after_end ? 1 : 0;
    by_design += static_cast<int>(verdict.by_design.size());
    held_back += verdict.own_crown_held_back;
    late_points += verdict.sudden_death_points;
    late_apart += verdict.sudden_death_points_apart;
    lost += verdict.bombs_overwritten;
    missing += verdict.bombs_missing;
    lost_matches += verdict.bombs_overwritten > 0 ? 1 : 0;
    after_lost += verdict.points_apart_after_lost_bomb;
  }
  std::cout << "agreement: " << verdicts.size() << " matches, " << bombs << " bombs, " << deaths << " deaths, " << won
            << " with one agreed winner (" << winners_died_after_end << " of them after the winner's own death past the end), "
            << draws << " agreed draws, " << disagreements << " disagreeing on the winner, " << points << " digest points before sudden death, " << late_points
            << " during it, " << late_apart << " of them apart, " << packs
            << " packs, " << by_design << " allowed disagreements (" << lost << " bombs never shown beside the same player's next one in "
            << lost_matches << " matches, " << missing << " others never shown, " << after_lost << " digest points apart after them), " << held_back
            << " own crowns held back by the protection time; the room server named a game apart " << server_named
            << " times; " << unexplained_matches << " matches with grids apart unexplained; " << (rig.loop.now_ms() - virtual_start) / 1000
            << " s of match time in "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MatchAgreement, ::testing::Range(0, 2));

}  // namespace
}  // namespace boomgrid::lobby_testing
