#pragma once
// Who the room's creator is, as the room server counts it: the player seated
// longest. The server hands a newcomer its "OK", then one "J" per player
// already seated, longest seated first, then the clock; every later "J" is
// a newer arrival and every "P" a leave. So each client can keep the room's
// players in the order they took their seats and agree with the server
// (and with every other client) on the creator, also after the creator
// leaves, without a line of its own for it. A slot number says nothing of
// the kind: a latecomer gets the lowest free one, slot 1 included.
#include <vector>

namespace boomgrid {

class RoomSeating {
 public:
  // The server seated this client ("OK"): the order starts afresh, the
  // players already seated are to follow.
  void entered();
  // A "J": a player took a seat (or, before the clock, was seated already).
  void player_entered(int player);
  // A "P": a player left; a player after it moves up.
  void player_left(int player);
  // The server's clock line: after the entry, it closes the list of the
  // players seated before this client, which takes its place behind them.
  void clock_arrived(int own_player);

  // The player seated longest; 0 while the entry's list is not complete.
  [[nodiscard]] int creator() const { return complete_ && !order_.empty() ? order_.front() : 0; }
  [[nodiscard]] const std::vector<int>& order() const { return order_; }
  [[nodiscard]] bool complete() const { return complete_; }

 private:
  std::vector<int> order_;  // longest seated first
  bool complete_ = false;
};

}  // namespace boomgrid
