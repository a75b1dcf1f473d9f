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

}  // namespace boomgrid::rules
