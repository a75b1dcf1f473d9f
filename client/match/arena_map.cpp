// The arena's blocks on screen: the creator's new maps, the block objects
// kept in line with the grid (themed by the room's map), and the maps that
// arrive from the creator.
#include "client/match/match.h"
#include "client/match/rules/block_drawing.h"
#include "client/match/rules/map_generation.h"
#include "client/match/rules/map_text.h"
#include "client/match/rules/pending_flames.h"
#include "client/match/wire_values.h"

namespace boomgrid {

// Builds a new map from the host's random source and shows it through draw_block_array. The flag
// has to be set before that call, which passes it to the drawing rules and clears it at its end.
void Match::generate_map() {
  host_.trace("GENERATE MAP");
  fields.transfer_overwrite_map = true;
  remove_all_blocks();
  const MatchTuning tuning = host_.tuning();
  const double light = tuning.light_block_random;
  // Only NaN differs from itself, so a setting that is not a number becomes 1 and never reaches
  // the integer cast, where it would be undefined; 2.9 becomes 2.
  fields.block_array = rules::generate_map([this] { return host_.random_fraction(); },
                                           light == light ? static_cast<int>(light) : 1,
                                           tuning.bonus_pack_drop_array_processed);
  draw_block_array();
  fields.transfer.instant_transfer = true;
}

// Touches only the cells the rules report as changed between the two grids; other block objects
// stay as they are.
void Match::draw_block_array() {
  rules::DrawBlocksContext context;
  context.overwrite_map = table_is_one(host_.table(), "overwrite_map");
  context.is_creator = is_creator();
  context.transfer_overwrite_map = fields.transfer_overwrite_map;
  const rules::DrawBlocksResult result =
      rules::draw_block_array(fields.block_array, fields.block_array_previous, context);
  for (size_t i = 0; i < result.held_back.size(); ++i) host_.trace("A block tried to reappear. Prevented that.");
  DisplayObject* bg = arena();
  const int map_id = host_.room().map_id;
  for (const rules::BlockChange& change : result.changes) {
    // The old block goes first, so a change to code 0 or below just empties the cell.
    remove_block(change.tile.y, change.tile.x);
    if (change.new_code <= 0 || bg == nullptr) continue;
    const bool sudden_death = change.new_code == rules::sudden_death_block_id;
    const std::string name = "block_" + std::to_string(change.tile.y) + "_" + std::to_string(change.tile.x);
    DisplayPtr block = host_.create_symbol(sudden_death ? "sudden_death_block_figure" : "block_figure", name);
    if (!block) continue;
    // x is the column and y the row, while names and keys put the row first: tile x 3, y 2 is
    // "block_2_3", with i1 "2" and i2 "3".
    block->x = static_cast<float>(change.tile.x * rules::block_size);
    block->y = static_cast<float>(change.tile.y * rules::block_size);
    block->data["i1"] = std::to_string(change.tile.y);
    block->data["i2"] = std::to_string(change.tile.x);
    if (!sudden_death) block->goto_and_stop(rules::block_picture(change.new_code, map_id));
    else start_falling_block(change.tile, *block);
    // Taken before the move below, which leaves the pointer empty. The arena owns the block; this
    // handle must be locked before use.
    fields.block_object_array[{change.tile.y, change.tile.x}] = block->handle();
    bg->add_child(std::move(block));
  }
  // An empty result leaves text that is already queued in place.
  if (!result.map_info_transfer_data.empty()) fields.queue.map_info_transfer_data = result.map_info_transfer_data;
  fields.transfer_overwrite_map = false;
}

// A trigger without map text stays set, so the map is taken once its text is there.
void Match::convert_map_info() {
  SharedTable& table = host_.table();
  if (!table_is_one(table, "convert_map_info_trigger") || table_text(table, "maparr").empty()) return;
  host_.trace("CONVERT_MAP_INFO");
  set_table(table, "convert_map_info_trigger", 0.0);
  if (std::optional<rules::BlockGrid> grid = rules::read_map_text(table_text(table, "maparr"))) {
    // A whole map (a new match, a newcomer) replaces everything; a changed
    // one leaves the blocks that bombs lying here are still to destroy, and
    // brings back none that this client has already destroyed.
    if (!table_is_one(table, "overwrite_map")) {
      // Both steps compare with the grid still in place, so they must precede the assignment
      // below.
      rules::keep_blocks_awaiting_flames(*grid, fields.block_array, fields.combat.bomb_field.bombs);
      if (!is_creator())
        for (int kept = rules::keep_cleared_cells(*grid, fields.block_array); kept > 0; --kept)
          host_.trace("A block tried to reappear. Prevented that.");
    }
    fields.block_array = *grid;
    draw_block_array();
  } else {
    host_.trace("A map that is not 9 rows of 17 block codes was refused");
  }
  // Cleared only now because draw_block_array reads it; a refused map is dropped as well.
  set_table(table, "overwrite_map", 0.0);
  set_table(table, "maparr", std::string());
}

// Leaves block_array alone; a cell without an entry is ignored.
void Match::remove_block(int row, int column) {
  const auto entry = fields.block_object_array.find({row, column});
  if (entry == fields.block_object_array.end()) return;
  if (DisplayPtr block = entry->second.lock()) block->remove_from_parent();
  fields.block_object_array.erase(entry);
}

void Match::remove_all_blocks() {
  fields.block_array = rules::empty_block_grid();
  fields.block_array_previous = rules::empty_block_grid();
  // Entries are cleared after the loop, since erasing inside it would invalidate its iterator.
  for (auto& [cell, handle] : fields.block_object_array)
    if (DisplayPtr block = handle.lock()) block->remove_from_parent();
  fields.block_object_array.clear();
}

}  // namespace boomgrid
