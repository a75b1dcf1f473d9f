#pragma once
// The match's fighting state on this client, one room visit long (it is part
// of MatchFields): the bombs and traps with their figures, the own player's
// abilities, the bonus packs on the floor, the blocks still falling, sudden
// death, and the moments before which no score is paid.
#include <cstdint>
#include <string>
#include <vector>

#include "client/match/rules/bombs.h"
#include "client/match/rules/bonus.h"
#include "client/match/rules/own_player.h"
#include "client/match/rules/sudden_death.h"
#include "client/platform/display/display_object.h"

namespace boomgrid {

// A bomb's figure, found again by the bomb it shows (owner, tile, fuse or
// trap id are the same on every client and within one arena).
struct BombFigure {
  rules::Bomb bomb;
  DisplayHandle figure;
};

struct PackFigure {
  rules::BonusPack pack;
  DisplayHandle figure;
};

struct FallingBlockFigure {
  rules::FallingBlock block;
  DisplayHandle figure;
};

// A player figure's sprint trail: four afterimages refreshed in turn.
struct SprintTrail {
  bool sprint = false;
  std::vector<DisplayHandle> sprint_array;
  size_t sprint_turn = 0;
};

struct CombatFields {
  rules::BombField bomb_field;
  std::vector<BombFigure> bomb_object_array;
  rules::OwnPlayerState own;
  std::vector<PackFigure> bonus_pack_array;
  std::vector<FallingBlockFigure> falling_block_array;
  rules::SuddenDeathState sudden_death;
  int64_t sudden_death_time_elapsed_ms = 0;
  std::vector<SprintTrail> sprint_trails = std::vector<SprintTrail>(10);
  bool crown_protection_started = false;  // the first match entry of this room visit starts it
  int gui_powerup_icons_temp_counter = 1;
};

}  // namespace boomgrid
