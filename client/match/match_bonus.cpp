// What changes a player's abilities in a match, on this client: the bonus a
// pack gives the own player, the popup over a name tag, the owned power-ups
// applied at each match start with their icon row, the sprint trail of every
// sprinting figure and the sprint it passes on by touch, and invisibility.
#include <algorithm>

#include "client/match/match.h"
#include "client/match/rules/bonus.h"
#include "client/match/wire_values.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

constexpr int sprint_symbol_max = 4;
// An image is stamped at 0.8 and already faded once in the same step, so with four images the
// trail reads about 0.65, 0.5, 0.35 and 0.2 from newest to oldest. The faintest one is stamped
// next.
constexpr float afterimage_alpha = 0.8f;
constexpr float afterimage_fade = 0.15f;
constexpr float afterimage_rise = 0.1f;
constexpr std::string_view powerup_row_name = "gui_powerup_icons_holder";
constexpr float powerup_row_x = 243;
constexpr float powerup_row_y = 400;
constexpr float used_shield_icon_alpha = 0.35f;

// Not-a-number is the one value unequal to itself. It becomes 0 here because casting it to an
// integer is undefined; other values lose their fraction, so 12.9 gives 12.
int64_t whole(double value) { return value == value ? static_cast<int64_t>(value) : 0; }

// Which facing shows and the picture each walking animation stands on.
void copy_facing(const DisplayObject& from, DisplayObject& to) {
  for (int side = 1; side <= 4; ++side) {
    const std::string name = "pinner_" + std::to_string(side);
    const DisplayObject* source = from.find(name);
    DisplayObject* target = to.find(name);
    if (source == nullptr || target == nullptr) continue;
    target->visible = source->visible;
    const auto& walks = source->children();
    const auto& copies = target->children();
    // Pictures are paired by their position among the children, and the shorter list ends the
    // loop.
    for (size_t i = 0; i < walks.size() && i < copies.size(); ++i) {
      copies[i]->visible = walks[i]->visible;
      copies[i]->goto_and_stop(walks[i]->current_frame());
    }
  }
}

}  // namespace

// Starts the sprint on the speed the loop moves by, then shows the trail. Calling it during a
// sprint adds no second set of images, since create_sprint_effect returns while the trail is on.
void Match::start_own_sprint(int64_t duration_ms) {
  rules::SpeedRules speed;
  speed.my_kind_speed_buff = host_.identity().speed_buff;
  rules::start_sprint(fields.own_speed, whole(table_number(host_.table(), "tms")), duration_ms, speed);
  // The abilities hold their own copy of the speed, so it is brought level here for the rules that
  // read it there.
  fields.combat.own.speed = fields.own_speed;
  create_sprint_effect(host_.identity().plid);
}

// The own abilities with the walking speed the loop moves by (fields.own_speed),
// handed to a rule that may change both.
void Match::with_own_abilities(
    const std::function<void(rules::OwnPlayerState&, int64_t, const rules::SpeedRules&)>& change) {
  rules::SpeedRules speed;
  speed.my_kind_speed_buff = host_.identity().speed_buff;
  rules::OwnPlayerState& own = fields.combat.own;
  // Copied in before the change and back out after it. Without this first copy, an outdated speed
  // in the abilities would overwrite the one the loop moves by.
  own.speed = fields.own_speed;
  change(own, whole(table_number(host_.table(), "tms")), speed);
  fields.own_speed = own.speed;
}

void Match::give_me_bonus(int kind) {
  host_.play_sound("sfx_bonus_new");
  SharedTable& table = host_.table();
  const MatchIdentity me = host_.identity();
  rules::BonusEffect effect;
  // The callback runs before with_own_abilities returns, so effect is filled by the time the lines
  // below read it.
  with_own_abilities([&](rules::OwnPlayerState& own, int64_t tms, const rules::SpeedRules& speed) {
    effect = rules::give_me_bonus(own, kind, tms, speed);
  });
  if (effect.sprint_started) create_sprint_effect(me.plid);
  // The shared table carries the state from here: listen_for_sprint_effect reads it for the
  // opacity, and check_own_invisibility sets it back to 0.
  if (effect.invisibility_started) set_table(table, pl(me.plid, "invisibility"), 1.0);
  if (effect.coins > 0) host_.add_coin(effect.coins);
  if (!effect.badge.empty()) trigger_badge(effect.badge, 1);
  bonus_popup(me.plid, host_.lang("bonus_name_" + std::to_string(kind)));
}

// Shows a text over a player's name tag. The holder is created at the first popup and stays on the
// tag, so later popups only change the text and replay it.
void Match::bonus_popup(int id, const std::string& text) {
  if (id < 1 || id > max_player_id) return;
  DisplayPtr tag = fields.name_tag_array[static_cast<size_t>(id)].lock();
  if (!tag) return;
  DisplayObject* holder = tag->find("bonus_name_holder");
  if (holder == nullptr) {
    DisplayPtr made = host_.create_symbol("bonus_name_holder", "bonus_name_holder");
    if (!made) return;
    holder = made.get();
    // The step holds a handle and not the pointer itself; a figure whose own step owned it would
    // never be released.
    const DisplayHandle handle = made->handle();
    made->set_enter_frame([handle] {
      DisplayPtr self = handle.lock();
      // Back on frame 1 after its last frame, the popup rests there until the next
      // goto_and_play(2).
      if (self && self->current_frame() >= self->total_frames()) self->goto_and_stop(1);
    });
    tag->add_child(std::move(made));
  }
  auto* label = holder->find_as<TextField>("bonus_name");
  if (label != nullptr) {
    label->set_text(text);
    if (DisplayObject* plate = holder->find("bonus_name_indicator")) {
      // The plate follows the text: a text 123 wide gives a width of 128, so scale 2 and x -64.
      const float width = label->text_width() + 5;
      plate->scale_x = width / 64;
      plate->x = -width / 2;
    }
  }
  holder->goto_and_play(2);
}

// Creates the icon row if the panel has none yet, otherwise reuses it, and empties it for a new
// match start.
void Match::reset_gui_powerup_icons_holder() {
  DisplayObject* panel = match_panel();
  if (panel == nullptr) return;
  DisplayObject* row = panel->child(powerup_row_name);
  if (row == nullptr) {
    DisplayPtr made = host_.create_symbol(powerup_row_name, std::string(powerup_row_name));
    if (!made) return;
    made->x = powerup_row_x;
    made->y = powerup_row_y;
    row = made.get();
    panel->add_child(std::move(made));
  }
  for (int n = 1; n <= rules::max_powerup_icon_count; ++n)
    if (DisplayObject* icon = row->find("gui_powerup" + std::to_string(n))) {
      icon->visible = false;
      // fade_used_shield_icon may have left this icon faded in the match before.
      icon->alpha = 1;
    }
  // Icons are numbered from 1, and the counter names the next free one.
  fields.combat.gui_powerup_icons_temp_counter = 1;
}

void Match::set_my_powerup_effects(const std::vector<rules::OwnedPowerup>& owned) {
  std::string listed;
  for (const rules::OwnedPowerup& powerup : owned) listed += powerup.name + ":" + std::to_string(powerup.count) + " ";
  host_.trace("SETTING MY POWERUP EFFECTS: " + listed);
  // Must come before the lookup below, as it creates the row that the lookup expects. Without a
  // row the method returns early and no power-up is applied at all.
  reset_gui_powerup_icons_holder();
  DisplayObject* panel = match_panel();
  DisplayObject* row = panel != nullptr && host_.on_match() ? panel->child(powerup_row_name) : nullptr;
  if (row == nullptr) {
    host_.trace("Error caught: set_my_powerup_effects (we might not be in a match, so ignore this error)");
    return;
  }
  SharedTable& table = host_.table();
  const MatchIdentity me = host_.identity();
  rules::PowerupApplication applied;
  with_own_abilities([&](rules::OwnPlayerState& own, int64_t tms, const rules::SpeedRules& speed) {
    applied = rules::set_my_powerup_effects(own, owned, tms, speed);
  });
  if (applied.shield) set_table(table, pl(me.plid, "shld"), 1.0);
  if (applied.sprint_started) create_sprint_effect(me.plid);
  if (applied.invisibility_started) set_table(table, pl(me.plid, "invisibility"), 1.0);
  for (int picture : applied.icons) {
    const int n = fields.combat.gui_powerup_icons_temp_counter;
    // A full row only stops the icons; the abilities were already applied above.
    if (n > rules::max_powerup_icon_count) break;
    if (DisplayObject* icon = row->find("gui_powerup" + std::to_string(n))) {
      icon->visible = true;
      icon->goto_and_stop(picture);
    }
    ++fields.combat.gui_powerup_icons_temp_counter;
  }
}

void Match::create_sprint_effect(int id) {
  if (id < 1 || id > max_player_id) return;
  SprintTrail& trail = fields.combat.sprint_trails[static_cast<size_t>(id)];
  DisplayPtr figure = fields.player_array[static_cast<size_t>(id)].lock();
  DisplayObject* bg = arena();
  // With the figure or the arena absent the trail stays off, so a later call can still start it.
  if (trail.sprint || !figure || bg == nullptr) return;
  trail.sprint = true;
  trail.sprint_turn = 0;
  for (int i = 0; i < sprint_symbol_max; ++i) {
    DisplayPtr copy = host_.create_symbol("player_figure", "sprint_symbol_" + std::to_string(id));
    // A copy that can't be created just shortens the trail, as run_sprint_symbols goes by the
    // array's size.
    if (!copy) continue;
    copy_facing(*figure, *copy);
    if (DisplayObject* shield = copy->find("gfx_shield_holder")) shield->visible = false;
    copy->x = figure->x;
    copy->y = figure->y;
    // Unseen until run_sprint_symbols gives the image its first turn.
    copy->alpha = 0;
    copy->touch_enabled = false;
    // The handle has to be taken before the move below empties copy.
    trail.sprint_array.push_back(copy->handle());
    bg->add_child(std::move(copy));
  }
}

// One step of the trail: the image whose turn it is jumps to the figure and takes its pose, then
// all images fade and rise a little. The id isn't checked here, so the caller must pass a valid
// one.
void Match::run_sprint_symbols(int id) {
  SprintTrail& trail = fields.combat.sprint_trails[static_cast<size_t>(id)];
  DisplayPtr figure = fields.player_array[static_cast<size_t>(id)].lock();
  // An empty array would make the remainders below divide by zero.
  if (!figure || trail.sprint_array.empty()) return;
  if (DisplayPtr next = trail.sprint_array[trail.sprint_turn % trail.sprint_array.size()].lock()) {
    next->x = figure->x;
    next->y = figure->y;
    next->alpha = afterimage_alpha;
    copy_facing(*figure, *next);
  }
  trail.sprint_turn = (trail.sprint_turn + 1) % trail.sprint_array.size();
  const bool invisible = table_is_one(host_.table(), pl(id, "invisibility"));
  for (const DisplayHandle& handle : trail.sprint_array) {
    DisplayPtr image = handle.lock();
    if (!image) continue;
    // Invisibility hides the trail as well, which would otherwise give the player's place away.
    image->alpha = invisible ? 0 : std::max(0.0f, image->alpha - afterimage_fade);
    image->y -= afterimage_rise;
  }
}

void Match::remove_sprint_effect(int id) {
  if (id < 1 || id > max_player_id) return;
  SprintTrail& trail = fields.combat.sprint_trails[static_cast<size_t>(id)];
  if (!trail.sprint) return;
  for (const DisplayHandle& handle : trail.sprint_array)
    if (DisplayPtr image = handle.lock()) image->remove_from_parent();
  // Flag, turn and handles are reset together, so that create_sprint_effect can build a new trail.
  trail = SprintTrail{};
}

// A shield that has taken its hit stays in the row, faded: bought, but used up
// for this match.
void Match::fade_used_shield_icon() {
  DisplayObject* panel = match_panel();
  DisplayObject* row = panel != nullptr ? panel->child(powerup_row_name) : nullptr;
  if (row == nullptr) return;
  const int shield_picture = rules::powerup_id("powerup_shield");
  for (int n = 1; n <= rules::max_powerup_icon_count; ++n) {
    // The shield's icon has no fixed place in the row, so it is recognised by its picture. Hidden
    // icons are passed over because a reset leaves their old picture standing.
    DisplayObject* icon = row->find("gui_powerup" + std::to_string(n));
    if (icon != nullptr && icon->visible && icon->current_frame() == shield_picture)
      icon->alpha = fields.combat.own.shield ? 1.0f : used_shield_icon_alpha;
  }
}

void Match::check_own_invisibility() {
  const int64_t tms = whole(table_number(host_.table(), "tms"));
  rules::OwnPlayerState& own = fields.combat.own;
  if (rules::check_invisibility_end(own, tms)) set_table(host_.table(), pl(host_.identity().plid, "invisibility"), 0.0);
}

// One step for one player. Others' sprints start and end by their table variables, while the own
// one follows the own speed and timers. The id indexes the arrays directly and must be in range.
void Match::listen_for_sprint_effect(int id) {
  SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  const auto slot = static_cast<size_t>(id);
  // A reference, so the checks below see at once what the create and remove calls changed.
  SprintTrail& trail = fields.combat.sprint_trails[slot];
  if (id != plid) {
    if (table_is_one(table, pl(id, "sprint_start"))) {
      create_sprint_effect(id);
      // Set back to 0 so that one announcement acts once.
      set_table(table, pl(id, "sprint_start"), 0.0);
    }
    if (table_is_one(table, pl(id, "sprint_end"))) {
      remove_sprint_effect(id);
      set_table(table, pl(id, "sprint_end"), 0.0);
    }
    if (trail.sprint) {
      const rules::OwnHitTarget own = own_hit_target();
      const DisplayPtr own_figure = fields.player_array[static_cast<size_t>(std::clamp(plid, 0, max_player_id))].lock();
      const bool own_shown = own.playing && own_figure && own_figure->visible;
      const rules::Tile sprinter = rules::tile_of(table_number(table, pl(id, "x")), table_number(table, pl(id, "y")));
      // The contamination rule reads the abilities' copy of the speed, so it is refreshed first.
      fields.combat.own.speed = fields.own_speed;
      if (rules::sprint_contamination_check(fields.combat.own, own_shown, own.tile, sprinter))
        start_own_sprint(rules::speed_buff_timer_max);
    }
  } else {
    // Comes before the trail's step below, so an ended sprint isn't drawn once more.
    if (trail.sprint && !fields.own_speed.sprinting()) remove_sprint_effect(id);
    check_own_invisibility();
    fade_used_shield_icon();
  }
  if (trail.sprint) run_sprint_symbols(id);
  const bool invisible = table_is_one(table, pl(id, "invisibility"));
  const float alpha = static_cast<float>(rules::figure_opacity(invisible));
  if (DisplayPtr figure = fields.player_array[slot].lock()) figure->alpha = alpha;
  // The own tag stays fully opaque even while the own figure is invisible; other players' tags
  // fade with their figures.
  if (DisplayPtr tag = fields.name_tag_array[slot].lock()) tag->alpha = id == plid ? 1.0f : alpha;
}

}  // namespace boomgrid
