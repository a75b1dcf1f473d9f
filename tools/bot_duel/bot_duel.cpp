// bot_duel: plays many matches of computer players on the practice arena and
// prints who won and how they died.
//   bot_duel [--matches 200] [--skills 3,1] [--seed 1] [--sudden-death-ms 90000]
// Each match has its own generated map; the players swap start corners
// from match to match. Prints one line per skill level: matches, wins,
// deaths, deaths by the own bomb (and their share of the deaths).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "client/bot/practice_series.h"

namespace {

using namespace boomgrid;

// Splits at commas and keeps the order, so "3,1" gives {3, 1}. A trailing comma adds nothing, and
// empty text gives an empty list, which main then turns down by its size. std::stoi throws on a
// part that does not begin with a number.
std::vector<int> parse_skills(const std::string& text) {
  std::vector<int> skills;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) skills.push_back(std::stoi(part));
  return skills;
}

// Writes one step as a single line: the arena's time, then each player, then each bomb. main hooks
// it into the arena of the traced match as its on_step.
void print_step(const bot::PracticeArena& arena) {
  std::printf("%lld", static_cast<long long>(arena.tms()));
  for (const bot::PracticePlayer& p : arena.players()) {
    // Worked out from the exact position, so the trace shows the tile next to the coordinates and
    // the target being moved to.
    const rules::Tile at = rules::tile_of(p.motion.position.x, p.motion.position.y);
    std::printf(" | p%d %s (%d,%d) %.0f,%.0f->%.0f,%.0f %s%s", p.id, p.alive ? "" : "DEAD", at.x, at.y, p.motion.position.x,
                p.motion.position.y, p.motion.target.x, p.motion.target.y, p.intent.reason.c_str(),
                p.intent.drop_bomb ? " DROP" : "");
  }
  for (const rules::Bomb& b : arena.arena().bombs.bombs)
    std::printf(" | b%d (%d,%d) r%d at %lld", b.player_id, b.tile.x, b.tile.y, b.exp_size, static_cast<long long>(b.exp_tms));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Skill statistics of the computer players on the practice arena"};
  int matches = 200;
  std::string skills_text = "3,1";
  uint64_t seed = 1;
  int64_t sudden_death_ms = 90000;
  app.add_option("--matches", matches, "matches to play");
  app.add_option("--skills", skills_text, "skill of each player, 2 to 4 of them, e.g. 3,1 or 1,2,3,3");
  app.add_option("--seed", seed, "seed of the maps and the brains");
  app.add_option("--sudden-death-ms", sudden_death_ms, "match time before blocks start to fall");
  // Matches count from 0, so -1 equals none of them and tracing stays off unless the option is
  // given.
  int trace_match = -1;
  app.add_option("--trace-match", trace_match, "print every step of this match (numbered from 0)");
  bool list_own_deaths = false;
  app.add_flag("--list-own-bomb-deaths", list_own_deaths, "name the match of every death by the own bomb");
  // Returns from main on a bad option or --help. The options write into the variables above, so
  // these hold their final values only from here on.
  CLI11_PARSE(app, argc, argv);
  const std::vector<int> skills = parse_skills(skills_text);
  if (skills.size() < 2 || skills.size() > 4) {
    std::fprintf(stderr, "bot_duel: --skills names 2 to 4 players\n");
    return 2;
  }

  bot::SeriesOptions series;
  series.skills = skills;
  series.matches = matches;
  series.seed = seed;
  series.sudden_death_ms = sudden_death_ms;
  // Captures trace_match by value, so it has to be built after the parsing.
  series.before_match = [trace_match](int match, bot::PracticeArena& arena) {
    if (match == trace_match) arena.on_step = print_step;
  };
  // Tests alive first, so killed_by counts only for players who died; their own id there means
  // their own bomb.
  series.after_match = [list_own_deaths](int match, const bot::PracticeArena& arena, const bot::PracticeOutcome&) {
    if (!list_own_deaths) return;
    for (const bot::PracticePlayer& player : arena.players())
      if (!player.alive && player.killed_by == player.id)
        std::printf("own bomb: match %d player %d (skill %d)\n", match, player.id, player.brain.skill().level);
  };
  const bot::SeriesResult result = bot::play_practice_series(series);
  // The cast keeps the fraction: 9100000 ms over 200 matches is 45500 ms each, printed as 45.5.
  std::printf("matches=%d skills=%s draws=%d mean_match_s=%.1f\n", matches, skills_text.c_str(), result.draws,
              static_cast<double>(result.total_ms) / matches / 1000.0);
  for (const auto& [skill, r] : result.by_skill)
    std::printf("skill=%d players=%d wins=%d deaths=%d own_bomb_deaths=%d own_bomb_share=%.2f sudden_death_deaths=%d\n",
                skill, r.players, r.wins, r.deaths, r.own_bomb_deaths, r.own_bomb_share(), r.sudden_death_deaths);
  return 0;
}
