#include "client/lobbex/room_seating.h"

#include <algorithm>

namespace boomgrid {

void RoomSeating::entered() {
  order_.clear();
  complete_ = false;
}

void RoomSeating::player_entered(int player) {
  // A seat taken again (a re-entry whose leave this client missed) counts
  // from now, as the server counts it.
  std::erase(order_, player);
  order_.push_back(player);
}

void RoomSeating::player_left(int player) { std::erase(order_, player); }

void RoomSeating::clock_arrived(int own_player) {
  if (complete_) return;
  complete_ = true;
  player_left(own_player);
  order_.push_back(own_player);
}

}  // namespace boomgrid
