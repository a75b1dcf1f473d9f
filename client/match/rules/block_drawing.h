#pragma once
// `draw_block_array` as a decision: which cells' block objects change, which
// new blocks the reappearance guard holds back, and whether the creator queues
// the map text. The caller moves the display objects; `shown` is the grid of
// the codes for which a block object currently exists (`block_array_previous`).
#include <string>
#include <vector>

#include "client/match/rules/arena_grid.h"

namespace boomgrid::rules {

struct BlockChange {
  Tile tile;
  int old_code = 0;  // the object to remove, if not 0
  int new_code = 0;  // the object to create, if not 0 (3: the falling sudden-death block)
};

struct DrawBlocksContext {
  bool overwrite_map = false;           // table entry `overwrite_map` is 1: blocks may appear anywhere
  bool is_creator = false;              // plid equals room_creator_id
  bool transfer_overwrite_map = false;  // the creator's next map replaces the receivers' grid whole
};

struct DrawBlocksResult {
  std::vector<BlockChange> changes;  // row by row, each row from column 0
  std::vector<Tile> held_back;       // "A block tried to reappear. Prevented that."
  bool map_changed = false;
  // On the creator, when the map changed or a whole map is due:
  // "&maparr=" + the map text [+ "&overwrite_map=1"]; empty otherwise.
  std::string map_info_transfer_data;
};

// Walks the grid row by row. A cell whose code is new where no block stands
// (shown 0) is held back on a receiver unless a whole map is allowed
// (`overwrite_map`) or the code is a sudden-death block: a late map of the
// creator then cannot restore a block this client has already destroyed. A
// held-back cell keeps its code in `grid` and 0 in `shown`. Updates `shown`;
// the caller clears its own transfer_overwrite_map afterwards.
[[nodiscard]] DrawBlocksResult draw_block_array(const BlockGrid& grid, BlockGrid& shown, const DrawBlocksContext& context);

}  // namespace boomgrid::rules
