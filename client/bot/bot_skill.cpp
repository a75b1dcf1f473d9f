/*
 * Turns a skill number into the fixed set of limits a brain plays under. Each preset writes out
 * every field of BotSkill, so none of the defaults in the header shows through; a field added
 * there takes its default at all three levels until it is given a value here.
 */
#include "client/bot/bot_skill.h"

#include <algorithm>

namespace boomgrid::bot {

BotSkill skill_for(int level) {
  // The level in the result is the clamped one: 0 gives level 1 and 7 gives level 3. After the
  // clamp only 3 is left for the default branch.
  switch (std::clamp(level, 1, 3)) {
    case 1:
      return BotSkill{.level = 1,
                      .reaction_ms = 800,
                      .foresight_ms = 1200,
                      .sees_chain_reactions = false,
                      .search_tiles = 5,
                      .overlook_rate = 0.15,
                      .reckless_drop_rate = 0.01,
                      .safety_margin_ms = 100,
                      .aggression = 0.3,
                      .sees_traps = false};
    case 2:
      return BotSkill{.level = 2,
                      .reaction_ms = 350,
                      .foresight_ms = 2500,
                      .sees_chain_reactions = true,
                      .search_tiles = 8,
                      .overlook_rate = 0.02,
                      .reckless_drop_rate = 0.008,
                      .safety_margin_ms = 50,
                      .aggression = 0.8,
                      .sees_traps = false};
    default:
      return BotSkill{.level = 3,
                      .reaction_ms = 120,
                      .foresight_ms = 6000,
                      .sees_chain_reactions = true,
                      .search_tiles = 14,
                      .overlook_rate = 0.0,
                      .reckless_drop_rate = 0.0,
                      .safety_margin_ms = 0,
                      .aggression = 2.0,
                      .sees_traps = true};
  }
}

}  // namespace boomgrid::bot
