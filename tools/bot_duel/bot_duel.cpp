// bot_duel: plays many matches of computer players on the practice arena and
// prints who won and how they died.
//   bot_duel [--matches 200] [--skills 3,1] [--seed 1] [--sudden-death-ms 90000]
// Each match has its own generated map; the players swap start corners
// from match to match. Prints one line per skill level: matches, wins,
// deaths, deaths by the own bomb (and their share of the deaths).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "client/bot/practice_arena.h"
#include "client/match/rules/map_generation.h"

namespace {

using namespace boomgrid;

struct Tally {
  int players = 0;  // player-matches
  int wins = 0;
  int deaths = 0;
  int own_bomb_deaths = 0;
  int sudden_death_deaths = 0;
};

std::vector<int> parse_skills(const std::string& text) {
  std::vector<int> skills;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) skills.push_back(std::stoi(part));
  return skills;
}

void print_step(const bot::PracticeArena& arena) {
  std::printf("%lld", static_cast<long long>(arena.tms()));
  for (const bot::PracticePlayer& p : arena.players()) {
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
  int64_t limit_ms = 300000;
  app.add_option("--matches", matches, "matches to play");
  app.add_option("--skills", skills_text, "skill of each player, 2 to 4 of them, e.g. 3,1 or 1,2,3,3");
  app.add_option("--seed", seed, "seed of the maps and the brains");
  app.add_option("--sudden-death-ms", sudden_death_ms, "match time before blocks start to fall");
  int trace_match = -1;
  app.add_option("--trace-match", trace_match, "print every step of this match (numbered from 0)");
  bool list_own_deaths = false;
  app.add_flag("--list-own-bomb-deaths", list_own_deaths, "name the match of every death by the own bomb");
  CLI11_PARSE(app, argc, argv);
  const std::vector<int> skills = parse_skills(skills_text);
  if (skills.size() < 2 || skills.size() > 4) {
    std::fprintf(stderr, "bot_duel: --skills names 2 to 4 players\n");
    return 2;
  }

  std::map<int, Tally> tally;
  int draws = 0;
  int64_t total_ms = 0;
  std::mt19937_64 maps(seed);
  const std::vector<int> drop_list{0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 5, 6};
  for (int match = 0; match < matches; ++match) {
    const rules::RandomFraction fraction = [&maps] { return std::uniform_real_distribution<double>(0, 1)(maps); };
    bot::PracticeArena arena(rules::generate_map(fraction, 2, drop_list));
    arena.set_sudden_death(sudden_death_ms, 500);
    // Start corners turn with the match, so no skill keeps the best one.
    for (size_t i = 0; i < skills.size(); ++i) {
      const int id = static_cast<int>((i + static_cast<size_t>(match)) % skills.size()) + 1;
      arena.add_player(id, bot::skill_for(skills[i]), seed * 1000 + static_cast<uint64_t>(match * 10) + i);
    }
    if (match == trace_match) arena.on_step = print_step;
    const bot::PracticeOutcome outcome = arena.play(limit_ms);
    total_ms += outcome.duration_ms;
    if (!outcome.winner) ++draws;
    for (size_t i = 0; i < skills.size(); ++i) {
      const bot::PracticePlayer& player = arena.players()[i];
      Tally& t = tally[skills[i]];
      ++t.players;
      if (outcome.winner && *outcome.winner == player.id) ++t.wins;
      if (player.alive) continue;
      ++t.deaths;
      if (player.killed_by == player.id) {
        ++t.own_bomb_deaths;
        if (list_own_deaths) std::printf("own bomb: match %d player %d (skill %d)\n", match, player.id, skills[i]);
      }
      if (player.killed_by == -1) ++t.sudden_death_deaths;
    }
  }
  std::printf("matches=%d skills=%s draws=%d mean_match_s=%.1f\n", matches, skills_text.c_str(), draws,
              static_cast<double>(total_ms) / matches / 1000.0);
  for (const auto& [skill, t] : tally)
    std::printf("skill=%d players=%d wins=%d deaths=%d own_bomb_deaths=%d own_bomb_share=%.2f sudden_death_deaths=%d\n",
                skill, t.players, t.wins, t.deaths, t.own_bomb_deaths,
                t.deaths ? static_cast<double>(t.own_bomb_deaths) / t.deaths : 0.0, t.sudden_death_deaths);
  return 0;
}
