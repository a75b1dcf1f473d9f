#pragma once
// The "ER" texts live with the rest of the protocol in common/room_protocol.h.
#include "common/room_protocol.h"

namespace boomgrid::room {
namespace texts = room_protocol::errors;
}  // namespace boomgrid::room
