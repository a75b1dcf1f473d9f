// The match's effects as every game shows them, four games on one manual
// clock with random message delays: traps (laid, set off by another player,
// by their owner and by a flame, each exploding on every game), invisibility
// (faded on every game, the own name tag kept, back when it ends), and the
// sudden-death spiral carried on by a new creator when the old one leaves in
// the middle of it. Pictures in build/screenshots/match.
#include <set>
#include <utility>

#include "client/match/rules/sudden_death.h"
#include "tests/simulation/match/combat_rig.h"

namespace boomgrid::lobby_testing {
namespace {

class CombatEffects : public CombatRig {
 protected:
  // The trap power-up, as the match start gives it to an owner of one.
  void enable_traps(int plid) {
    player(plid).match.fields.combat.own.my_traps_enabled = true;
    ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(player(plid), "gui_drop_trap"); }, 1000));
  }

  // Holds the trap key until the own trap lies, and waits until every game holds it.
  void lay_trap(int plid) {
    GameRoot& game = player(plid);
    game.stage().key_down(KeyEvent{key_shift, ""});
    ASSERT_TRUE(rig.wait([&] { return game.match.fields.combat.own.my_active_trap_number == 1; }, 1000));
    game.stage().key_up(KeyEvent{key_shift, ""});
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* other : games)
        if (trap_of(*other, plid) == nullptr) return false;
      return true;
    }, 2000)) << "trap of " << plid;
  }

  // Player `owner`'s trap as this game holds it.
  static const rules::Bomb* trap_of(const GameRoot& game, int owner) {
    for (const rules::Bomb& bomb : game.match.fields.combat.bomb_field.bombs)
      if (bomb.is_trap() && bomb.player_id == owner) return &bomb;
    return nullptr;
  }

  // The trap's figure shows the look of a stepped-on trap on this game.
  static bool trap_looks_armed(GameRoot& game) {
    for (const BombFigure& shown : game.match.fields.combat.bomb_object_array) {
      const DisplayPtr figure = shown.figure.lock();
      if (!figure || !shown.bomb.is_trap()) continue;
      const DisplayObject* look = figure->find("trap_look");
      if (look != nullptr && look->current_frame() == 2) return true;
    }
    return false;
  }

  // Every game holds `owner`'s trap armed, and shows it so.
  [[nodiscard]] bool armed_everywhere(int owner) {
    return rig.wait([&] {
      for (GameRoot* game : games) {
        const rules::Bomb* trap = trap_of(*game, owner);
        if (trap == nullptr || !trap->armed() || !trap_looks_armed(*game)) return false;
      }
      return true;
    }, 2000);
  }

  [[nodiscard]] bool no_trap_anywhere(int owner, int64_t limit = 4000) {
    return rig.wait([&] {
      for (GameRoot* game : games)
        if (trap_of(*game, owner) != nullptr) return false;
      return true;
    }, limit);
  }

  static float trap_button_alpha(GameRoot& game) {
    const DisplayObject* button = game.stage().root().find_path("gui_drop_trap");
    return button == nullptr ? -1.0F : button->alpha;
  }

  static float figure_alpha(GameRoot& viewer, int plid) {
    const DisplayObject* figure = viewer.stage().root().find_path("bg.player_" + std::to_string(plid));
    return figure == nullptr ? -1.0F : figure->alpha;
  }
  static float tag_alpha(GameRoot& viewer, int plid) {
    const DisplayObject* tag = viewer.stage().root().find_path("bg.name_holder_" + std::to_string(plid));
    return tag == nullptr ? -1.0F : tag->alpha;
  }
};

TEST_F(CombatEffects, TrapsGoOffWhenSteppedOnByAnotherByTheirOwnerAndByAFlame) {
  start_match(120);
  lay_out(open_arena({}));

  // Player 1 lays a trap beside its corner and leaves its cross: it lies
  // unarmed on every game, and the own trap button fades while it does.
  enable_traps(1);
  EXPECT_FLOAT_EQ(trap_button_alpha(player(1)), 1.0F);
  walk(1, key_right, {1, 0});
  lay_trap(1);
  for (GameRoot* game : games) EXPECT_FALSE(trap_of(*game, 1)->armed()) << game->kit.plid;
  EXPECT_FLOAT_EQ(trap_button_alpha(player(1)), 0.3F);
  walk(1, key_right, {2, 0});
  walk(1, key_down, {2, 1});
  walk(1, key_down, {2, 2});
  // Lying unarmed, it goes off for nobody.
  rig.wait([] { return false; }, 3000);
  for (GameRoot* game : games) EXPECT_FALSE(trap_of(*game, 1)->armed()) << game->kit.plid;

  // Player 4 walks along the top row from its corner and heads onto the
  // trap's tile: that sets it off on every game; it explodes under player 4.
  player(4).stage().key_down(KeyEvent{key_left, ""});
  ASSERT_TRUE(rig.wait([&] { return entry(player(4), pl(4, "xtg")) == rules::centre_of({1, 0}).x; }, 8000));
  player(4).stage().key_up(KeyEvent{key_left, ""});
  ASSERT_TRUE(armed_everywhere(1));
  EXPECT_TRUE(rig.screenshot(player(2), "trap_armed"));
  ASSERT_TRUE(dead_everywhere(4, 4000));
  for (GameRoot* game : games) EXPECT_EQ(entry(*game, "pl4killedby"), game->kit.plid == 1 ? 0 : 1) << game->kit.plid;
  ASSERT_TRUE(no_trap_anywhere(1));
  EXPECT_FLOAT_EQ(trap_button_alpha(player(1)), 1.0F);
  EXPECT_EQ(player(1).match.fields.combat.own.my_active_trap_number, 0);

  // Player 2 lays one on its own corner, steps off and back onto it: its
  // own trap kills it, and it names itself.
  enable_traps(2);
  lay_trap(2);
  walk(2, key_up, {16, 7});
  player(2).stage().key_down(KeyEvent{key_down, ""});
  ASSERT_TRUE(armed_everywhere(2));
  player(2).stage().key_up(KeyEvent{key_down, ""});
  ASSERT_TRUE(dead_everywhere(2, 4000));
  for (GameRoot* game : games) EXPECT_EQ(entry(*game, "pl2killedby"), 2) << game->kit.plid;
  ASSERT_TRUE(no_trap_anywhere(2));

  // Player 3 lays one above its corner and a bomb above that, and walks
  // out of both crosses: the bomb's flame sets the trap off on every game.
  enable_traps(3);
  walk(3, key_up, {0, 7});
  lay_trap(3);
  walk(3, key_up, {0, 6});
  drop_bomb(3);
  walk(3, key_up, {0, 5});
  walk(3, key_up, {0, 4});
  walk(3, key_right, {1, 4});
  ASSERT_TRUE(armed_everywhere(3));
  ASSERT_TRUE(no_trap_anywhere(3));
  ASSERT_TRUE(no_bombs_anywhere());
  for (GameRoot* game : games) {
    EXPECT_NE(entry(*game, "pl3dead"), 1) << game->kit.plid;
    EXPECT_NE(entry(*game, "pl1dead"), 1) << game->kit.plid;
  }
  ASSERT_TRUE(grids_agree());
}

TEST_F(CombatEffects, AnInvisiblePlayerFadesOnEveryGameUntilItsTimeEnds) {
  start_match(120);
  lay_out(open_arena({}));
  // The invisibility pack, as taking it gives it.
  player(2).match.give_me_bonus(4);
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (figure_alpha(*game, 2) > 0.11F) return false;
    return true;
  }, 2000));
  // Faded for everyone, its name tag too, but its own tag stays clear.
  for (GameRoot* game : games) {
    EXPECT_NEAR(figure_alpha(*game, 2), 0.1F, 1e-4) << game->kit.plid;
    EXPECT_NEAR(tag_alpha(*game, 2), game->kit.plid == 2 ? 1.0F : 0.1F, 1e-4) << game->kit.plid;
    EXPECT_FLOAT_EQ(figure_alpha(*game, 1), 1.0F) << game->kit.plid;
  }
  EXPECT_TRUE(rig.screenshot(player(1), "invisible_player"));
  // It walks unseen, and others still follow it.
  walk(2, key_left, {15, 8});
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (entry(*game, "pl2x") != rules::centre_of({15, 8}).x) return false;
    return true;
  }));
  // After its ten seconds it is back on every game.
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (figure_alpha(*game, 2) != 1.0F || tag_alpha(*game, 2) != 1.0F) return false;
    return true;
  }, 12000));
  for (GameRoot* game : games) EXPECT_EQ(entry(*game, "pl2invisibility"), 0) << game->kit.plid;
}

// The spiral's first `count` tiles on an arena without fallen blocks.
std::vector<rules::Tile> spiral_path(int count) {
  rules::SuddenDeathState state;
  rules::sudden_death_reset(state);
  rules::BlockGrid grid = open_arena({});
  std::vector<rules::Tile> path;
  for (int i = 0; i < count; ++i) {
    const rules::Tile at{state.sudden_death_current_location_x, state.sudden_death_current_location_y};
    path.push_back(at);
    rules::cell(grid, at) = rules::sudden_death_block_id;
    ++state.sudden_death_block_count;
    rules::sudden_death_advance_location(state, grid, 300);
  }
  return path;
}

std::set<std::pair<int, int>> fallen_tiles(const GameRoot& game) {
  std::set<std::pair<int, int>> fallen;
  for (int y = 0; y < rules::map_size_y; ++y)
    for (int x = 0; x < rules::map_size_x; ++x)
      if (rules::cell(game.match.fields.block_array, {x, y}) == rules::sudden_death_block_id) fallen.insert({x, y});
  return fallen;
}

TEST_F(CombatEffects, ANewCreatorCarriesTheSpiralOnWhereTheOldOneLeftIt) {
  start_match(120, 20000);
  GameRoot& old_creator = player(1);
  ASSERT_TRUE(old_creator.match.is_creator());
  ASSERT_TRUE(rig.wait([&] { return old_creator.match.fields.combat.sudden_death.sudden_death_block_count >= 8; }, 30000));
  // Past the onset the timer counts the time since it, with a "-" in front.
  for (GameRoot* game : games) EXPECT_EQ(LobbyRig::text_of(*game, "txt_match_timer").substr(0, 5), "-00:0") << game->kit.plid;

  // The creator leaves in the middle of the top row.
  ASSERT_TRUE(rig.tap(old_creator, "gui_match_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return old_creator.current_screen() == Screen::room_list; }));
  games.erase(games.begin());
  GameRoot* creator = nullptr;
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (game->match.fields.room_creator_id == old_creator.kit.plid || game->match.fields.room_creator_id == 0 ||
          game->match.fields.room_creator_id != games[0]->match.fields.room_creator_id)
        return false;
    for (GameRoot* game : games)
      if (game->match.is_creator()) creator = game;
    return creator != nullptr;
  }, 5000));
  // What it last heard from the old creator is where it goes on.
  const rules::SuddenDeathState handed = creator->match.fields.combat.sudden_death;
  ASSERT_EQ(handed.sudden_death_running, 1);
  const rules::Tile next{handed.sudden_death_current_location_x, handed.sudden_death_current_location_y};
  ASSERT_TRUE(rig.wait([&] {
    return creator->match.fields.combat.sudden_death.sudden_death_block_count > handed.sudden_death_block_count;
  }, 3000));
  EXPECT_EQ(rules::cell(creator->match.fields.block_array, next), rules::sudden_death_block_id);

  // On past the top-right and bottom-right corners, where players 4 and 2
  // fall, until player 3 is left: every grid holds the spiral's first
  // blocks, no tile skipped, none twice.
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (game->match.fields.combat.sudden_death.sudden_death_running != 0) return false;
    return true;
  }, 20000));
  EXPECT_TRUE(rig.screenshot(*games.back(), "sudden_death_new_creator"));
  ASSERT_TRUE(grids_agree());
  for (GameRoot* game : games)
    EXPECT_EQ(game->match.fields.combat.sudden_death.sudden_death_block_count,
              creator->match.fields.combat.sudden_death.sudden_death_block_count)
        << game->kit.plid;
  EXPECT_GE(creator->match.fields.combat.sudden_death.sudden_death_block_count, 25);
  const int count = creator->match.fields.combat.sudden_death.sudden_death_block_count;
  std::set<std::pair<int, int>> expected;
  for (const rules::Tile& tile : spiral_path(count)) expected.insert({tile.x, tile.y});
  for (GameRoot* game : games) EXPECT_EQ(fallen_tiles(*game), expected) << game->kit.plid;
}

}  // namespace
}  // namespace boomgrid::lobby_testing
