/*
 * Gathers the five values of a bomb separately for each sender, turns a full set into a `Bomb` and
 * queues it until `take` collects it. A set still incomplete at that moment stays and can be
 * finished by later pairs.
 */
#include "client/match/rules/bomb_messages.h"

#include <utility>

#include "client/match/rules/bombs.h"

namespace boomgrid::rules {
namespace {

// "bombx", "bomby", ... of "pl<N>bombx", ... when N is `sender`; empty otherwise.
std::string_view bomb_suffix(std::string_view name, int sender) {
  // The length test protects `name[2]` and the `substr` after it. With sender 3, "pl3bombx" gives
  // "bombx" and "pl2bombx" gives nothing, so a sender can only describe its own bombs. The caller
  // admits ids 1 to 9, which keeps the number one digit.
  if (name.size() < 4 || !name.starts_with("pl") || name[2] != static_cast<char>('0' + sender)) return {};
  const std::string_view suffix = name.substr(3);
  return suffix.starts_with("bomb") ? suffix : std::string_view{};
}

constexpr int all_five = 0b11111;

}  // namespace

void BombMessages::note_pair(std::string_view name, std::string_view value, int sender) {
  if (sender < 1 || static_cast<size_t>(sender) >= ids) return;
  const std::string_view suffix = bomb_suffix(name, sender);
  if (suffix.empty()) return;
  std::optional<Partial>& partial = partial_[static_cast<size_t>(sender)];
  // A new x discards an unfinished set, so values of two bombs never mix.
  if (suffix == "bombx") partial = Partial{};
  if (!partial) return;  // the rest of a bomb whose first pair was refused
  const auto fill = [&](std::string& field, int bit) {
    field = std::string(value);
    partial->have |= bit;
  };
  if (suffix == "bombx") fill(partial->x, 1);
  else if (suffix == "bomby") fill(partial->y, 2);
  else if (suffix == "bombexpsize") fill(partial->reach, 4);
  else if (suffix == "bombtype") fill(partial->type, 8);
  else if (suffix == "bombexptms") fill(partial->exp_tms, 16);
  else return;
  // The bits 1, 2, 4, 8 and 16 add up to 31; a repeated pair replaces its text without counting
  // twice.
  if (partial->have != all_five) return;
  std::vector<std::optional<Bomb>>& waiting = complete_[static_cast<size_t>(sender)];
  if (waiting.size() >= kept_per_player) waiting.erase(waiting.begin());
  waiting.push_back(bomb_from_message(sender, partial->x, partial->y, partial->reach, partial->exp_tms, partial->type));
  partial.reset();
}

std::vector<std::optional<Bomb>> BombMessages::take(int id) {
  if (id < 1 || static_cast<size_t>(id) >= ids) return {};
  return std::exchange(complete_[static_cast<size_t>(id)], {});
}

void BombMessages::forget(int id) {
  if (id < 1 || static_cast<size_t>(id) >= ids) return;
  partial_[static_cast<size_t>(id)].reset();
  complete_[static_cast<size_t>(id)].clear();
}

}  // namespace boomgrid::rules
