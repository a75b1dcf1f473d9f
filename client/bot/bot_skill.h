#pragma once
// How well a computer player plays: skill 1 (a beginner's match), 2 or 3.
#include <cstdint>

namespace boomgrid::bot {

struct BotSkill {
  int level = 2;
  // A bomb is noticed only this long after it appears.
  int64_t reaction_ms = 300;
  // Bombs further than this from their explosion are not yet feared; a
  // player who looks ahead sees the cross of a bomb it would walk into.
  int64_t foresight_ms = 3000;
  // Whether a bomb set off by another's flames is foreseen to go early.
  bool sees_chain_reactions = true;
  // Tiles searched for a way out or a goal.
  int search_tiles = 10;
  // Chance, per bomb seen, of not noticing it at all; and per bomb dropped,
  // of dropping it without looking for a way out first.
  double overlook_rate = 0.05;
  double reckless_drop_rate = 0.05;
  // Extra time kept between the own figure and a flame, ms.
  int64_t safety_margin_ms = 150;
  // How keenly it goes for other players instead of blocks and packs.
  double aggression = 1.0;
  // Whether it sees that a bomb dropped now would leave another player no
  // way out, and goes for such drops.
  bool sees_traps = true;
};

// The skill levels 1..3; anything else is clamped into that range.
[[nodiscard]] BotSkill skill_for(int level);

}  // namespace boomgrid::bot
