#pragma once
// A map from the creator can arrive before this client's own explosion of a
// bomb whose flames destroyed blocks on the creator's grid (the clocks agree
// only to within a message delay). Taken as it is, such a map would remove
// the block first: the bomb would then release no pack here, and its flame
// would run on past where it stopped everywhere else. A light block that a
// bomb still lying here will destroy therefore stays until that bomb's own
// explosion takes it.
#include <span>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb.h"

namespace boomgrid::rules {

// Keeps in `received` the light blocks of `own` that the crosses of `bombs`
// reach first (the ones their flames would stop on), where `received` has
// emptied them. Returns how many were kept.
int keep_blocks_awaiting_flames(BlockGrid& received, const BlockGrid& own, std::span<const Bomb> bombs);

// The other way round: a map the creator sent before its own explosion of a
// bomb that this client has already exploded still shows the blocks that
// bomb destroyed. Taken as it is, such a block would be back in the grid,
// unseen (the reappearance guard keeps its figure away) but stopping the
// next flame and breaking again with a second pack, until the creator's
// next map; every digest point in between would find this client apart. A
// block is never rebuilt during a match, so a cell this client has cleared
// stays clear in `received`; only a whole map (a new match, a newcomer)
// brings blocks back, and sudden death blocks, which the creator drops on
// any cell, pass. Returns how many were kept clear.
int keep_cleared_cells(BlockGrid& received, const BlockGrid& own);

}  // namespace boomgrid::rules
