/*
 * Compares the wanted codes in `grid` with the codes in `shown`, reports each difference and
 * copies it to `shown`, so that a change is reported once. The text for the other clients is built
 * after this pass, from `grid` itself.
 */
#include "block_drawing.h"

#include "client/match/rules/map_text.h"

namespace boomgrid::rules {
namespace {

bool held_back_by_guard(int code, int shown_code, const DrawBlocksContext& context) {
  return code != empty_block && shown_code == empty_block && !context.overwrite_map && !context.is_creator &&
         code != sudden_death_block_id;
}

}  // namespace

DrawBlocksResult draw_block_array(const BlockGrid& grid, BlockGrid& shown, const DrawBlocksContext& context) {
  DrawBlocksResult result;
  for (int row = 0; row < map_size_y; ++row) {
    for (int column = 0; column < map_size_x; ++column) {
      const Tile tile{column, row};
      const int code = cell(grid, tile);
      int& shown_code = cell(shown, tile);
      if (held_back_by_guard(code, shown_code, context)) {
        // `shown` stays 0 here, so later calls test and report this cell again until its code is
        // cleared or the context lets it through.
        result.held_back.push_back(tile);
        continue;
      }
      if (code == shown_code) continue;
      result.changes.push_back({tile, shown_code, code});
      shown_code = code;
      result.map_changed = true;
    }
  }
  // A whole map that is due goes out even if no cell changed.
  if (context.is_creator && (result.map_changed || context.transfer_overwrite_map)) {
    result.map_info_transfer_data = "&maparr=" + write_map_text(grid);
    if (context.transfer_overwrite_map) result.map_info_transfer_data += "&overwrite_map=1";
  }
  return result;
}

}  // namespace boomgrid::rules
