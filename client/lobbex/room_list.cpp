/*
 * Builds the room list on references it does not own and attaches it to the kit.
 */
#include "client/lobbex/room_list.h"

namespace boomgrid {

RoomList::RoomList(Platform& platform, FieldRegistry& fields, Kit& kit, RoomListHost& host, RoomListCallbacks& game)
    : platform_(platform), fields_(fields), kit(kit), host_(host), game_(game) {
  kit.attach_room_list(*this);
}

}  // namespace boomgrid
