/*
 * Plays the matches one after another and adds up what became of each skill. One generator, seeded
 * from the options, draws all the maps in turn, so a map depends on the draws made for those
 * before it.
 */
#include "client/bot/practice_series.h"

#include <random>

#include "client/match/rules/map_generation.h"

namespace boomgrid::bot {

SeriesResult play_practice_series(const SeriesOptions& options) {
  SeriesResult result;
  std::mt19937_64 maps(options.seed);
  const rules::RandomFraction fraction = [&maps] { return std::uniform_real_distribution<double>(0, 1)(maps); };
  // Plain blocks and every bonus kind, the bomb and fire packs the likeliest.
  const std::vector<int> drop_list{0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 5, 6};
  const size_t count = options.skills.size();
  for (int match = 0; match < options.matches; ++match) {
    PracticeArena arena(rules::generate_map(fraction, 2, drop_list));
    arena.set_sudden_death(options.sudden_death_ms, 500);
    for (size_t i = 0; i < count; ++i) {
      // With two players, the first gets id 1 in match 0 and id 2 in match 1, so no skill keeps
      // the same start tile throughout.
      const int id = static_cast<int>((i + static_cast<size_t>(match)) % count) + 1;
      arena.add_player(id, skill_for(options.skills[i]),
                       options.seed * 1000 + static_cast<uint64_t>(match) * 10 + i);
    }
    if (options.before_match) options.before_match(match, arena);
    const PracticeOutcome outcome = arena.play(options.limit_ms);
    if (options.after_match) options.after_match(match, arena, outcome);
    result.total_ms += outcome.duration_ms;
    if (!outcome.winner) ++result.draws;
    for (size_t i = 0; i < count; ++i) {
      // Players are stored in the order they were added, so index i still belongs to skills[i]
      // although the ids turn. Players of equal skill share one record.
      const PracticePlayer& player = arena.players()[i];
      SkillRecord& record = result.by_skill[options.skills[i]];
      ++record.players;
      if (outcome.winner && *outcome.winner == player.id) ++record.wins;
      if (player.alive) continue;
      ++record.deaths;
      if (player.killed_by == player.id) ++record.own_bomb_deaths;
      if (player.killed_by == -1) ++record.sudden_death_deaths;
    }
  }
  return result;
}

}  // namespace boomgrid::bot
