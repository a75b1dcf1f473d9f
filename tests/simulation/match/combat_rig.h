#pragma once
// Four games seated in one room and in its first match, on one manual clock
// against the room core in memory, every message held back by a random
// delay; and the steps a combat test takes: laying out the arena, walking
// by held keys, dropping bombs, waiting until every game agrees.
#include <gtest/gtest.h>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/map_text.h"
#include "client/match/wire_values.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {

inline constexpr int key_shift = 16, key_space = 32;
inline constexpr int key_left = 37, key_up = 38, key_right = 39, key_down = 40;

inline double entry(const GameRoot& game, std::string_view name) { return table_number(game.kit.shared_table, name); }
inline std::string grid_of(const GameRoot& game) { return rules::write_map_text(game.match.fields.block_array); }
// The blocks sudden death has dropped on a game's arena.
inline int fallen_blocks(const GameRoot& game) {
  int fallen = 0;
  for (const auto& row : game.match.fields.block_array)
    for (int code : row) fallen += code == rules::sudden_death_block_id ? 1 : 0;
  return fallen;
}

// The arena with its heavy blocks only, and the light blocks given.
inline rules::BlockGrid open_arena(std::initializer_list<std::pair<rules::Tile, int>> lights) {
  rules::BlockGrid grid = rules::empty_block_grid();
  for (int y = 1; y < rules::map_size_y; y += 2)
    for (int x = 1; x < rules::map_size_x; x += 2) rules::cell(grid, {x, y}) = rules::heavy_block;
  for (const auto& [tile, code] : lights) rules::cell(grid, tile) = code;
  return grid;
}

class CombatRig : public ::testing::Test {
 protected:
  CombatRig() : rig({{20, false}}) {}

  // Four games seated in one room and in its first match; every delivery of
  // the room server waits a further 0..`jitter` ms from then on.
  void start_match(int64_t jitter, double sudden_death_onset_ms = 0) {
    const char* names[] = {"Red Fox", "Blue Jay", "Green Elk", "Gold Bee"};
    for (int i = 0; i < 4; ++i) {
      GameRoot& game = rig.add_game();
      ASSERT_TRUE(rig.enter_lobby(game, names[i], -901 - i, true));
      ASSERT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000));
      if (sudden_death_onset_ms > 0) game.run.client_config.sudden_death_onset_ms = sudden_death_onset_ms;
      games.push_back(&game);
    }
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* game : games)
        if (*game->fields().print("player_slot_array") != "1,2,3,4" || game->kit.lobbex_tms() == 0) return false;
      return true;
    }));
    rig.rooms[0]->set_jitter(jitter, 0x5eed);
    ASSERT_TRUE(rig.tap(*games[0], "rw_start_button"));
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* game : games)
        if (game->current_screen() != Screen::match || game->match.fields.alive_player_amount != 4) return false;
      return true;
    }, 10000));
    // Every game knows the creator once every player's match entry time has come.
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* game : games)
        if (game->match.fields.room_creator_id == 0 ||
            game->match.fields.room_creator_id != games[0]->match.fields.room_creator_id)
          return false;
      return true;
    }, 5000));
    ASSERT_TRUE(grids_agree());
  }

  [[nodiscard]] bool grids_agree(int64_t limit = 3000) {
    return rig.wait([&] {
      for (GameRoot* game : games)
        if (grid_of(*game) != grid_of(*games[0])) return false;
      return true;
    }, limit);
  }

  // The creator lays out the arena; its map replaces every other grid whole.
  void lay_out(const rules::BlockGrid& grid) {
    GameRoot* holder = nullptr;
    for (GameRoot* game : games)
      if (game->match.is_creator()) holder = game;
    ASSERT_NE(holder, nullptr);
    Match& creator = holder->match;
    creator.fields.block_array = grid;
    creator.fields.transfer_overwrite_map = true;
    creator.draw_block_array();
    creator.fields.transfer.instant_transfer = true;
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* game : games)
        if (grid_of(*game) != rules::write_map_text(grid)) return false;
      return true;
    })) << grid_of(*games[0]) << "\n" << grid_of(*games[1]) << "\n" << rules::write_map_text(grid);
  }

  GameRoot& player(int plid) { return *games.at(static_cast<size_t>(plid - 1)); }

  // Holds the key until the game has taken the tile as its target, then
  // waits until it stands there.
  void walk(int plid, int key, rules::Tile to) {
    GameRoot& game = player(plid);
    const rules::Point centre = rules::centre_of(to);
    game.stage().key_down(KeyEvent{key, ""});
    ASSERT_TRUE(rig.wait([&] { return entry(game, pl(plid, "xtg")) == centre.x && entry(game, pl(plid, "ytg")) == centre.y; }, 2000))
        << "player " << plid;
    game.stage().key_up(KeyEvent{key, ""});
    ASSERT_TRUE(rig.wait([&] { return entry(game, pl(plid, "x")) == centre.x && entry(game, pl(plid, "y")) == centre.y; }, 2000))
        << "player " << plid;
  }

  // Presses the bomb key until the own bomb lies on the own game.
  void drop_own_bomb(int plid) {
    GameRoot& game = player(plid);
    const size_t before = game.match.fields.combat.bomb_field.bombs.size();
    game.stage().key_down(KeyEvent{key_space, ""});
    ASSERT_TRUE(rig.wait([&] { return game.match.fields.combat.bomb_field.bombs.size() > before; }, 1000));
    game.stage().key_up(KeyEvent{key_space, ""});
  }

  // Drops the own bomb and waits until every game holds it.
  void drop_bomb(int plid) {
    drop_own_bomb(plid);
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* other : games)
        if (other->match.fields.combat.bomb_field.bombs.empty()) return false;
      return true;
    }, 2000));
  }

  [[nodiscard]] bool no_bombs_anywhere(int64_t limit = 5000) {
    return rig.wait([&] {
      for (GameRoot* game : games)
        if (!game->match.fields.combat.bomb_field.bombs.empty()) return false;
      return true;
    }, limit);
  }

  // Player `plid` is dead on every game, its figure hidden.
  [[nodiscard]] bool dead_everywhere(int plid, int64_t limit = 3000) {
    return rig.wait([&] {
      for (GameRoot* game : games) {
        DisplayObject* figure = game->stage().root().find_path("bg.player_" + std::to_string(plid));
        if (entry(*game, pl(plid, "dead")) != 1 || figure == nullptr || figure->visible) return false;
      }
      return true;
    }, limit);
  }

  // Every game plays a match with all four alive.
  [[nodiscard]] bool next_match_everywhere() {
    return rig.wait([&] {
      for (GameRoot* game : games)
        if (game->match.fields.state.game_state != rules::GameState::running ||
            game->match.fields.alive_player_amount != 4)
          return false;
      return true;
    }, 15000);
  }

  static bool crowned(GameRoot& viewer, int plid) {
    DisplayObject* winner = viewer.stage().root().find_path("bg.player_" + std::to_string(plid) + ".animation_match_winner");
    return winner != nullptr && winner->is_playing();
  }

  static double match_score(const GameRoot& game) { return game.account.progression.my_match_score; }

  LobbyRig rig;
  std::vector<GameRoot*> games;
};

}  // namespace boomgrid::lobby_testing
