#pragma once
// The bombs in the other players' messages, taken from each message as its
// pairs pass. The shared table keeps only the latest value of each name, so
// a client that read a player's bomb from the table once per step lost the
// first of two bomb messages reaching it within one step (two drops a step
// apart, bunched by the network); here every message's bomb waits for the
// owner's next player step.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/rules/bomb.h"

namespace boomgrid::rules {

class BombMessages {
 public:
  // One received pair of a message from `sender`, in message order. A bomb
  // begins with its pl<N>bombx and is complete with the rest of its five.
  void note_pair(std::string_view name, std::string_view value, int sender);

  // Player `id`'s bombs completed since the last take, oldest first; a bomb
  // whose values are outside the variable table's ranges as nullopt.
  [[nodiscard]] std::vector<std::optional<Bomb>> take(int id);

  // A player who left: its bombs on their way are dropped with it.
  void forget(int id);

 private:
  static constexpr size_t ids = 10;
  // A client off the match (the room wait screen) takes none; the oldest go
  // beyond this many, more than a player ever has lying.
  static constexpr size_t kept_per_player = 16;
  struct Partial {
    std::string x, y, reach, type, exp_tms;
    int have = 0;  // which of the five arrived, one bit each
  };
  std::array<std::optional<Partial>, ids> partial_{};
  std::array<std::vector<std::optional<Bomb>>, ids> complete_{};
};

}  // namespace boomgrid::rules
