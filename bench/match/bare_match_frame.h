#pragma once
// The floor under a match frame: the display list's own tick of the same
// stage and as many table writes as four walking players make, with no step
// of the match itself.
#include <cstdint>

#include "client/match/match_host.h"

namespace boomgrid {
class Stage;
void bare_match_frame(Stage& stage, SharedTable& table, int64_t frame);
}  // namespace boomgrid
