// The figures that show what the bomb step decided: explosions and flames,
// which play once and remove themselves; bonus packs lying on the floor until
// a player takes them; the blocks that fall in sudden death, whose fall kills
// whoever stands beneath while it lasts.
#include <algorithm>

#include "client/match/match.h"
#include "client/match/rules/bonus.h"
#include "client/match/wire_values.h"

namespace boomgrid {
namespace {

constexpr int explosion_pictures = 16;
constexpr int flame_pictures = 10;
constexpr float flame_lift = 15;  // a flame stands above its tile centre, so it sorts before the tile's player

// Plays the figure's looks once: its own step removes it on its last look.
void remove_on_last_look(DisplayObject& figure, int last) {
  const DisplayHandle handle = figure.handle();
  figure.set_enter_frame([handle, last] {
    DisplayPtr self = handle.lock();
    if (self && self->current_frame() >= last) {
      self->clear_enter_frame();
      self->remove_from_parent();
    }
  });
}

}  // namespace

void Match::create_explosion(rules::Tile tile) {
  DisplayObject* bg = arena();
  if (bg == nullptr) return;
  DisplayPtr figure = host_.create_symbol("explosion_figure", "explosion");
  if (!figure) return;
  const rules::Point centre = rules::centre_of(tile);
  figure->x = static_cast<float>(centre.x);
  figure->y = static_cast<float>(centre.y);
  remove_on_last_look(*figure, explosion_pictures);
  bg->add_child(std::move(figure));
}

void Match::create_flame(const rules::Flame& flame) {
  DisplayObject* bg = arena();
  if (bg == nullptr) return;
  DisplayPtr figure = host_.create_symbol("flame_figure", "flame");
  if (!figure) return;
  const rules::Point centre = rules::centre_of(flame.tile);
  figure->x = static_cast<float>(centre.x);
  figure->y = static_cast<float>(centre.y) - flame_lift;
  if (DisplayObject* turn = figure->find("flame_turn")) turn->rotation = static_cast<float>(flame.rotation);
  if (DisplayObject* straight = figure->find("flame_straight")) straight->visible = flame.kind == 1;
  if (DisplayObject* centre_piece = figure->find("flame_center")) centre_piece->visible = flame.kind == 2;
  remove_on_last_look(*figure, flame_pictures);
  bg->add_child(std::move(figure));
}

void Match::play_explosion_sound() {
  static constexpr std::string_view sounds[] = {"sfx_bomb1", "sfx_bomb2", "sfx_bomb3"};
  const auto pick = std::min<size_t>(2, static_cast<size_t>(host_.random_fraction() * 3));
  host_.play_sound(sounds[pick]);
}

void Match::create_bonuspack(rules::Tile tile, int kind) {
  DisplayObject* bg = arena();
  DisplayPtr figure = bg != nullptr ? host_.create_symbol("bonuspack_figure", "bonuspack") : nullptr;
  if (figure) {
    const rules::Point centre = rules::centre_of(tile);
    figure->x = static_cast<float>(centre.x);
    figure->y = static_cast<float>(centre.y);
    figure->goto_and_stop(std::clamp(kind, 1, 6));
  }
  fields.combat.bonus_pack_array.push_back({{tile, kind}, figure ? figure->handle() : DisplayHandle{}});
  if (figure) bg->add_child(std::move(figure));
}

// Each client removes a pack when it sees any player on its tile; only the
// taker's own client applies it.
void Match::bonuspack_step() {
  const SharedTable& table = host_.table();
  std::vector<rules::PackTaker> takers;
  for (int id = 1; id <= max_player_id; ++id) {
    const auto slot = static_cast<size_t>(id);
    if (!fields.online_players_array[slot]) continue;
    DisplayPtr figure = fields.player_array[slot].lock();
    if (!figure) continue;
    const bool playing = figure->visible && !table_is_one(table, pl(id, "dead")) &&
                         !table_is_one(table, pl(id, "spectator"));
    takers.push_back({id, rules::tile_of(table_number(table, pl(id, "x")), table_number(table, pl(id, "y"))), playing});
  }
  std::vector<rules::BonusPack> packs;
  for (const PackFigure& shown : fields.combat.bonus_pack_array) packs.push_back(shown.pack);
  const std::vector<rules::TakenPack> taken = rules::take_bonus_packs(packs, takers);
  const int plid = host_.identity().plid;
  for (const rules::TakenPack& pack : taken) {
    auto& shown = fields.combat.bonus_pack_array;
    const auto gone = std::find_if(shown.begin(), shown.end(), [&](const PackFigure& figure) {
      return figure.pack.tile == pack.pack.tile && figure.pack.kind == pack.pack.kind;
    });
    if (gone == shown.end()) continue;
    if (DisplayPtr figure = gone->figure.lock()) figure->remove_from_parent();
    shown.erase(gone);
    if (pack.taker == plid) give_me_bonus(pack.pack.kind);
  }
}

void Match::remove_all_bonuspacks() {
  for (PackFigure& shown : fields.combat.bonus_pack_array)
    if (DisplayPtr figure = shown.figure.lock()) figure->remove_from_parent();
  fields.combat.bonus_pack_array.clear();
}

void Match::start_falling_block(rules::Tile tile, DisplayObject& block) {
  DisplayPtr fall = host_.create_symbol("sudden_death_fall", "sudden_death_fall");
  if (fall) {
    // The block at rest shows once the fall has landed.
    for (const DisplayPtr& child : block.children()) child->visible = false;
    block.add_child(fall);
  }
  fields.combat.falling_block_array.push_back({{tile, 0}, fall ? fall->handle() : DisplayHandle{}});
}

// Every falling block's hit step, once per match step: from its 9th picture
// to its second-to-last the own player beneath it is hit (killer -1).
void Match::sudden_death_hit_checks() {
  auto& falling = fields.combat.falling_block_array;
  std::erase_if(falling, [this](FallingBlockFigure& shown) {
    const rules::FallingBlockStep step = rules::sudden_death_hit_check(shown.block, fields.state.game_state);
    if (step.hit_test) {
      rules::OwnHitTarget own = own_hit_target();
      const rules::HitResult result = rules::check_if_i_got_hit(own, shown.block.tile);
      if (result != rules::HitResult::none) own_hit({result, -1});
    }
    if (!step.last) return false;
    if (DisplayPtr fall = shown.figure.lock()) {
      if (DisplayObject* block = fall->parent())
        for (const DisplayPtr& child : block->children()) child->visible = true;
      fall->remove_from_parent();
    }
    return true;
  });
}

}  // namespace boomgrid
