#pragma once
// Names the game itself counts and buys with; content may only refer to these.
#include <array>
#include <string_view>

namespace boomgrid::web {

// The counters a client sends with badge_increment_counter.
inline constexpr std::array<std::string_view, 10> badge_counter_names = {
    "matches_played", "matches_won", "bombs_placed", "blocks_destroyed", "death",
    "kill",           "sudden_death", "got_bombplus", "got_rangeplus",  "got_speed"};

// Power-up types, in the order the game shows them (its icon numbers 1 to 6).
inline constexpr std::array<std::string_view, 6> powerup_types = {"shield",  "bomb_up", "speed_up",
                                                                  "fire_up", "trap",    "invisibility"};

// The most a kill pays beyond the configured cap: the highest prize bonus of
// any character kind. The last one standing earns crown_score.
inline constexpr int highest_prize_bonus = 1;
inline constexpr int crown_score = 3;

[[nodiscard]] constexpr bool is_badge_counter(std::string_view name) {
  for (auto known : badge_counter_names)
    if (known == name) return true;
  return false;
}

// 0 to 5, or -1 for an unknown type.
[[nodiscard]] constexpr int powerup_rank(std::string_view type) {
  for (size_t i = 0; i < powerup_types.size(); ++i)
    if (powerup_types[i] == type) return static_cast<int>(i);
  return -1;
}

}  // namespace boomgrid::web
