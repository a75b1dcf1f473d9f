#pragma once
// A series of practice matches between computer players of given skills,
// each on a generated map of its own with the start corners turned from
// match to match, and what became of each skill: wins, deaths, deaths by
// the own bomb and by falling blocks. The skill statistics of bot_duel and
// of the brain's tests.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "client/bot/practice_arena.h"

namespace boomgrid::bot {

struct SkillRecord {
  int players = 0;  // player-matches
  int wins = 0;
  int deaths = 0;
  int own_bomb_deaths = 0;
  int sudden_death_deaths = 0;
  [[nodiscard]] double own_bomb_share() const {
    return deaths == 0 ? 0.0 : static_cast<double>(own_bomb_deaths) / deaths;
  }
};

struct SeriesOptions {
  std::vector<int> skills;  // one player each, 2 to 4
  int matches = 200;
  uint64_t seed = 1;
  int64_t sudden_death_ms = 90000;  // blocks fall from this match time on, one every 500 ms
  int64_t limit_ms = 300000;        // a match still undecided then counts as a draw
  // Before a match is played (to trace it) and after (to look at its end).
  std::function<void(int match, PracticeArena&)> before_match;
  std::function<void(int match, const PracticeArena&, const PracticeOutcome&)> after_match;
};

struct SeriesResult {
  std::map<int, SkillRecord> by_skill;
  int draws = 0;
  int64_t total_ms = 0;
};

[[nodiscard]] SeriesResult play_practice_series(const SeriesOptions& options);

}  // namespace boomgrid::bot
