// The players of a match: joining and leaving, their figures and name tags in
// the arena, and every player's step of a frame (the own one walks to the
// target its controls chose; the others follow the targets their owners send).
#include <algorithm>
#include <cmath>

#include "client/match/match.h"
#include "client/match/rules/arena_grid.h"
#include "client/match/rules/movement.h"
#include "client/match/wire_values.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

constexpr int kind_count = 10;
constexpr float tag_plate_picture_width = 64;
// The plate's rounded caps are 8 px of its picture: the name starts past them.
constexpr float tag_plate_side_padding = 8;
constexpr float name_tag_low_offset = 24;    // below the figure near the top edge
constexpr float name_tag_high_offset = -74;  // above it elsewhere
constexpr float name_tag_top_limit = 60;

rules::PlayerMotion read_motion(const SharedTable& table, int id) {
  rules::PlayerMotion motion;
  motion.position = {table_number(table, pl(id, "x")), table_number(table, pl(id, "y"))};
  motion.target = {table_number(table, pl(id, "xtg")), table_number(table, pl(id, "ytg"))};
  motion.waypoint = {table_number(table, pl(id, "xtgb")), table_number(table, pl(id, "ytgb"))};
  return motion;
}

// A figure in the arena's first or last column carries a tag that reaches
// past the arena, over its wall, under the side controls or off the screen;
// the tag slides in so that the whole plate (and the flag beside it) stays
// over the arena's floor, where nothing of the HUD lies.
void keep_name_tag_over_the_arena(DisplayObject& tag) {
  const DisplayObject* arena = tag.parent();
  const DisplayObject* plate = tag.find("team_name_indicator");
  if (arena == nullptr || plate == nullptr || tag.stage() == nullptr) return;
  Rect shown = plate->bounds_in_stage();
  if (const DisplayObject* flag = tag.find("flag_obj"); flag != nullptr && flag->visible) {
    const Rect beside = flag->bounds_in_stage();
    if (!beside.empty() && beside.x < shown.x) {
      shown.w += shown.x - beside.x;
      shown.x = beside.x;
    }
  }
  const float left = std::max(0.0f, arena->local_to_stage({0, 0}).x);
  const float right = std::min(stage_width, arena->local_to_stage({rules::arena_width, 0}).x);
  float shift = 0;
  if (shown.x < left) {
    shift = left - shown.x;
  } else if (shown.right() > right) {
    shift = right - shown.right();
  }
  const float scale = arena->local_to_stage({1, 0}).x - arena->local_to_stage({0, 0}).x;
  if (shift != 0 && scale > 0) tag.x += shift / scale;
}

// Level from its encoded form (level x 3 + 4).
double decipher_level(double level_cip) { return (level_cip - 4) / 3; }

}  // namespace

void Match::add_player(int id, std::string_view name) {
  if (id < 0 || id > max_player_id) return;
  set_table(host_.table(), pl(id, "name"), std::string(name));
  fields.online_players_array[static_cast<size_t>(id)] = true;
  // Forgotten on arrival rather than at the leave: a point still settling
  // when its player left keeps that death on every client alike, whenever
  // the leave reached each.
  fields.death_stamps.forget(id);
  if (host_.on_room_wait() || !host_.on_match()) return;
  if (!fields.created_player_array[static_cast<size_t>(id)]) create_player(id);
  send_latecomer_start();
  if (!is_creator()) return;
  fields.transfer.instant_transfer = true;
  fields.transfer_overwrite_map = true;
  draw_block_array();
  transfer_match_start_timer();
}

void Match::remove_player(int id) {
  if (id < 0 || id > max_player_id) return;
  SharedTable& table = host_.table();
  note_match_leaver(id);
  fields.online_players_array[static_cast<size_t>(id)] = false;
  for (std::string_view field : {"alivetms", "dead", "spectator", "beginning_tms"}) set_table(table, pl(id, field), 0.0);
  set_table(table, pl(id, "xtg"), std::string());
  set_table(table, pl(id, "flag"), std::string("0"));
  if (fields.created_player_array[static_cast<size_t>(id)]) delete_player(id);
  if (host_.on_room_wait() || !host_.on_match()) return;
  send_latecomer_start();
  if (!is_creator()) return;
  fields.transfer.instant_transfer = true;
  draw_block_array();
  transfer_match_start_timer();
}

// A player who enters while a match runs passes the room wait screen, which
// moves on only at the room creator's start; so that creator sends it (with
// its slot list) at every arrival and leave, whoever the match's creator is.
// The match's creator sends the map and the start time.
void Match::send_latecomer_start() {
  if (is_room_creator()) room_creator_send_start_game_data_core();
}

void Match::send_own_details_to_newcomer() {
  fields.transfer.transfer_my_details = true;
  fields.transfer.my_transfer_x_backup = -10;
  fields.transfer.my_transfer_y_backup = -10;
}

void Match::create_player(int id) {
  DisplayObject* bg = arena();
  if (bg == nullptr || id < 1 || id > max_player_id) return;
  const auto slot = static_cast<size_t>(id);
  if (fields.created_player_array[slot]) delete_player(id);
  SharedTable& table = host_.table();
  const MatchIdentity me = host_.identity();
  rules::Point at = rules::start_position(id);
  if (!table_text(table, pl(id, "xtg")).empty())
    at = {table_number(table, pl(id, "xtg")), table_number(table, pl(id, "ytg"))};
  set_table(table, pl(id, "x"), at.x);
  set_table(table, pl(id, "xtg"), at.x);
  set_table(table, pl(id, "y"), at.y);
  set_table(table, pl(id, "ytg"), at.y);
  set_table(table, pl(id, "xtgb"), rules::no_waypoint);
  set_table(table, pl(id, "ytgb"), rules::no_waypoint);
  set_table(table, pl(id, "speed"), 6.0);
  set_table(table, pl(id, "bombx"), std::string());
  fields.bomb_messages.forget(id);
  for (std::string_view field : {"sprint_start", "sprint_end", "alivetms", "invisibility"})
    set_table(table, pl(id, field), 0.0);
  if (id == me.plid) set_table(table, pl(id, "flag"), me.flag);
  set_table(table, pl(id, "shld"), std::string("0"));

  DisplayPtr figure = host_.create_symbol("player_figure", "player_" + std::to_string(id));
  DisplayPtr tag = host_.create_symbol("player_name_tag", "name_holder_" + std::to_string(id));
  if (!figure || !tag) return;
  figure->x = static_cast<float>(at.x);
  figure->y = static_cast<float>(at.y);
  for (int side = 1; side <= 4; ++side)
    if (DisplayObject* pinner = figure->find("pinner_" + std::to_string(side))) pinner->visible = false;
  if (DisplayObject* shield = figure->find("gfx_shield_holder")) shield->visible = false;
  fields.shown_kind[slot] = 0;
  if (DisplayObject* plate = tag->find("team_name_indicator")) plate->goto_and_stop(id == me.plid ? 2 : 1);
  fields.player_array[slot] = figure->handle();
  fields.name_tag_array[slot] = tag->handle();
  bg->add_child(std::move(figure));
  bg->add_child(std::move(tag));
  fields.created_player_array[slot] = true;
  check_player_name_update(id);
  place_name_tag(id);
}

void Match::delete_player(int id) {
  if (id < 0 || id > max_player_id) return;
  const auto slot = static_cast<size_t>(id);
  if (DisplayPtr figure = fields.player_array[slot].lock()) figure->remove_from_parent();
  if (DisplayPtr tag = fields.name_tag_array[slot].lock()) tag->remove_from_parent();
  fields.player_array[slot].reset();
  fields.name_tag_array[slot].reset();
  fields.created_player_array[slot] = false;
}

void Match::remove_all_players() {
  for (int id = 1; id <= max_player_id; ++id)
    if (fields.created_player_array[static_cast<size_t>(id)]) delete_player(id);
}

void Match::reset_all_players() {
  SharedTable& table = host_.table();
  for (int id = 1; id <= max_player_id; ++id) {
    const auto slot = static_cast<size_t>(id);
    if (!fields.online_players_array[slot] || !fields.created_player_array[slot]) continue;
    const rules::Point start = rules::start_position(id);
    for (std::string_view field : {"x", "xtg"}) set_table(table, pl(id, field), start.x);
    for (std::string_view field : {"y", "ytg"}) set_table(table, pl(id, field), start.y);
    set_table(table, pl(id, "xtgb"), rules::no_waypoint);
    set_table(table, pl(id, "ytgb"), rules::no_waypoint);
    set_table(table, pl(id, "dead"), 0.0);
    if (DisplayPtr figure = fields.player_array[slot].lock()) {
      figure->x = static_cast<float>(start.x);
      figure->y = static_cast<float>(start.y);
      figure->visible = true;
    }
    if (DisplayPtr tag = fields.name_tag_array[slot].lock()) tag->visible = true;
    place_name_tag(id);
  }
}

void Match::run_players() {
  fields.alive_player_amount = 0;
  fields.online_player_amount = 0;
  for (int id = 1; id <= max_player_id; ++id) {
    const auto slot = static_cast<size_t>(id);
    if (!fields.online_players_array[slot] || !fields.created_player_array[slot]) continue;
    run_this_player(id);
    ++fields.online_player_amount;
  }
}

void Match::run_this_player(int id) {
  SharedTable& table = host_.table();
  const auto slot = static_cast<size_t>(id);
  DisplayPtr figure = fields.player_array[slot].lock();
  DisplayPtr tag = fields.name_tag_array[slot].lock();
  if (!figure || !tag) return;
  const bool own = id == host_.identity().plid;
  // 1. Kind.
  const std::string& kind_text = table_text(table, pl(id, "kind"));
  const int kind = static_cast<int>(table_number(table, pl(id, "kind")));
  bool kind_applied = false;
  if (!kind_text.empty() && kind != fields.shown_kind[slot] && kind >= 1 && kind <= kind_count) {
    set_player_kind(id, kind);
    set_table(table, pl(id, "kind"), std::string());
    kind_applied = true;
  }
  if (!kind_applied) {
    listen_for_sprint_effect(id);  // 2
    // 3.-6.
    rules::PlayerMotion motion = read_motion(table, id);
    const rules::MoveStep step = rules::move_player(motion, table_number(table, pl(id, "speed")), own);
    set_table(table, pl(id, "x"), motion.position.x);
    set_table(table, pl(id, "y"), motion.position.y);
    if (!own && !motion.has_waypoint()) {
      set_table(table, pl(id, "xtgb"), rules::no_waypoint);
      set_table(table, pl(id, "ytgb"), rules::no_waypoint);
    }
    // The figure follows the position also in the frame it arrives, so it
    // rests on the tile centre rather than the fraction of a pixel short of
    // it where the frame before left it.
    figure->x = static_cast<float>(motion.position.x);
    figure->y = static_cast<float>(motion.position.y);
    if (step.moved) {
      apply_player_side(id, step.facing);
    } else if (DisplayObject* pinner = figure->find("pinner_" + figure->data["side"])) {
      // At rest: the standing look of the facing shown last.
      for (const DisplayPtr& walk : pinner->children()) walk->goto_and_stop(2);
    }
    listen_for_bomb(id);  // 7
  }
  // 8. Life. A winner's death after the decided end does not count.
  const bool dead = counted_dead(id);
  const bool spectator = table_is_one(table, pl(id, "spectator"));
  if (dead) {
    kill_player(id);
  } else if (!spectator) {
    figure->visible = true;
    ++fields.alive_player_amount;
  }
  check_player_name_update(id);  // 9
  place_name_tag(id);            // 10
  // 11. Spectators are hidden; so are the dead.
  const bool shown = !spectator && !dead;
  figure->visible = shown;
  tag->visible = shown;
  // 12. Shield.
  if (DisplayObject* shield = figure->find("gfx_shield_holder")) shield->visible = table_is_one(table, pl(id, "shld"));
}

void Match::set_player_kind(int id, int kind) {
  const auto slot = static_cast<size_t>(id);
  DisplayPtr figure = fields.player_array[slot].lock();
  if (!figure) return;
  fields.shown_kind[slot] = kind;
  for (int side = 1; side <= 4; ++side) {
    DisplayObject* pinner = figure->find("pinner_" + std::to_string(side));
    if (pinner == nullptr) continue;
    pinner->visible = side == 1;
    for (const DisplayPtr& walk : pinner->children()) walk->visible = walk->name == "walk_" + std::to_string(kind);
  }
  figure->data["side"] = "1";
  const std::string& flag = table_text(host_.table(), pl(id, "flag"));
  if (flag.empty() || flag == "0" || flag == "undefined") return;
  DisplayPtr tag = fields.name_tag_array[slot].lock();
  auto* holder = tag ? dynamic_cast<ImageHolder*>(tag->find("flag_obj")) : nullptr;
  if (holder != nullptr) holder->load(host_.web_root() + "img/flag/" + flag + ".png");
}

void Match::apply_player_side(int id, rules::Facing side) {
  DisplayPtr figure = fields.player_array[static_cast<size_t>(id)].lock();
  if (!figure || side == rules::Facing::none) return;
  const int shown = static_cast<int>(side);
  const std::string previous = figure->data["side"];
  figure->data["side"] = std::to_string(shown);
  for (int n = 1; n <= 4; ++n) {
    DisplayObject* pinner = figure->find("pinner_" + std::to_string(n));
    if (pinner == nullptr) continue;
    pinner->visible = n == shown;
    if (n != shown) continue;
    for (const DisplayPtr& walk : pinner->children())
      if (!walk->is_playing() || previous != std::to_string(shown)) walk->goto_and_play(walk->current_frame());
  }
}

void Match::check_player_name_update(int id) {
  DisplayPtr tag = fields.name_tag_array[static_cast<size_t>(id)].lock();
  if (!tag) return;
  const SharedTable& table = host_.table();
  auto* name = tag->find_as<TextField>("player_name");
  if (name == nullptr) return;
  // Until the owner's details arrive there is no level to show.
  const std::string& level_cip = table_text(table, pl(id, "level_cip"));
  const double level = decipher_level(read_wire_number(level_cip));
  std::string text = table_text(table, pl(id, "name"));
  if (!level_cip.empty() && level == level) text += " [" + wire_text(std::round(level)) + "]";
  if (name->text() == text) return;
  name->set_text(text);
  const float width = name->text_width() + 2 * tag_plate_side_padding;
  // The field clips what it holds: a long name widens it, centred on the figure.
  name->w = std::max(name->w, width);
  name->x = -name->w / 2;
  if (DisplayObject* plate = tag->find("team_name_indicator")) {
    plate->scale_x = width / tag_plate_picture_width;
    plate->x = -width / 2;
  }
  if (DisplayObject* flag = tag->find("flag_obj")) flag->x = -(width / 2) - 18;
}

void Match::place_name_tag(int id) {
  const auto slot = static_cast<size_t>(id);
  DisplayPtr figure = fields.player_array[slot].lock();
  DisplayPtr tag = fields.name_tag_array[slot].lock();
  if (!figure || !tag) return;
  tag->x = figure->x;
  tag->y = figure->y + (figure->y < name_tag_top_limit ? name_tag_low_offset : name_tag_high_offset);
  keep_name_tag_over_the_arena(*tag);
}

}  // namespace boomgrid
