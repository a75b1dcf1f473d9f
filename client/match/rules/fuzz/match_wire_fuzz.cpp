// libFuzzer target: what other clients send into the match's rules. The
// input is either a map text or one "name=value" pair of a variable message,
// or a bomb message's five values. The map reader must refuse or give a grid
// whose text reads back the same; a received map is drawn as a receiver
// draws it; a bomb that is accepted lies on the arena and explodes there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/match/rules/block_drawing.h"
#include "client/match/rules/bombs.h"
#include "client/match/rules/map_text.h"
#include "client/match/rules/match_variables.h"
#include "client/match/rules/sudden_death.h"

namespace {

using namespace boomgrid::rules;

void fuzz_map(std::string_view text) {
  const std::optional<BlockGrid> grid = read_map_text(text);
  if (!grid) return;
  if (read_map_text(write_map_text(*grid)) != grid) std::abort();
  BlockGrid shown{};
  (void)draw_block_array(*grid, shown, {});
}

void fuzz_pair(std::string_view pair) {
  const size_t equals = pair.find('=');
  const std::string_view name = pair.substr(0, equals);
  const std::string_view value = equals == std::string_view::npos ? "" : pair.substr(equals + 1);
  const std::optional<VariableName> found = find_match_variable(name);
  if (found && match_value_ok(*found->variable, value)) (void)sender_may_send(*found, 1, {1, 1});
  SuddenDeathState state;
  (void)apply_sudden_death_variable(state, name, value);
}

void fuzz_bomb(std::string_view text) {
  std::string_view parts[5];
  for (std::string_view& part : parts) {
    const size_t end = text.find('|');
    part = text.substr(0, end);
    text = end == std::string_view::npos ? "" : text.substr(end + 1);
  }
  const std::optional<Bomb> bomb = bomb_from_message(2, parts[0], parts[1], parts[2], parts[3], parts[4]);
  if (!bomb) return;
  if (!in_grid(bomb->tile)) std::abort();
  BombField field;
  create_bomb(field, *bomb, 3000);
  field.trigger_trap(bomb->trap_id);
  BlockGrid grid{};
  OwnPlayerState own;
  OwnHitTarget target{.plid = 1, .tile = {0, 0}, .playing = true, .shield = false, .match_running = true};
  for (int64_t tms = 1; tms < 4; ++tms) (void)run_bombs(field, grid, bomb->exp_tms + tms * 2000, own, &target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: fuzz_map(text); break;
    case 1: fuzz_pair(text); break;
    default: fuzz_bomb(text); break;
  }
  return 0;
}
