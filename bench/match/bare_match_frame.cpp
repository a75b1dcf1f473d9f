/*
 * Writes eight table entries, then ticks the stage once.
 */
#include "bare_match_frame.h"

#include <string>

#include "client/platform/display/stage.h"

namespace boomgrid {

void bare_match_frame(Stage& stage, SharedTable& table, int64_t frame) {
  static constexpr const char* names[] = {"pl1x", "pl1y", "pl2x", "pl2y", "pl3x", "pl3y", "pl4x", "pl4y"};
  // Consecutive frames write different text: frame 39 gives 59, frame 40 gives 20.
  for (const char* name : names) table[name] = std::to_string(20 + frame % 40);
  stage.tick();
}

}  // namespace boomgrid
