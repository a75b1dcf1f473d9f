// The own player's controls: held keys (arrows and WASD, space for a bomb,
// shift for a trap), the on-screen joystick and buttons, and the frame step
// that turns them into a new target tile.
#include <cmath>

#include "client/match/match.h"
#include "client/match/rules/controls.h"
#include "client/match/rules/movement.h"
#include "client/match/wire_values.h"

namespace boomgrid {

// Directions, bomb and trap keys are only noted as held here and take effect in
// run_my_player_controls, while Enter acts at once. Any key restarts the inactivity timer, even
// one without a role.
void Match::reportKeyDown(int code) {
  fields.inactivity_timer = host_.now_ms();
  const rules::KeyRole role = rules::key_role(code);
  rules::apply_direction_key(fields.controls.held, role, true);
  ControlFields& keys = fields.controls;
  if (role == rules::KeyRole::bomb) keys.space_pressed = true;
  if (role == rules::KeyRole::trap) keys.shift_pressed = true;
  if (role == rules::KeyRole::enter) {
    keys.enter_pressed = true;
    // On the room wait screen Enter sends the room chat; in the arena it
    // opens the chat bar, or sends what is typed in it.
    if (host_.on_room_wait())
      rw_execute_chat_send();
    else
      host_.trigger_chat_bar();
  }
}

// Undoes only what the key's role set. Letting go does not count as activity, so the inactivity
// timer keeps the time of the last press.
void Match::reportKeyUp(int code) {
  const rules::KeyRole role = rules::key_role(code);
  rules::apply_direction_key(fields.controls.held, role, false);
  ControlFields& keys = fields.controls;
  if (role == rules::KeyRole::bomb) keys.space_pressed = false;
  if (role == rules::KeyRole::trap) keys.shift_pressed = false;
  if (role == rules::KeyRole::enter) keys.enter_pressed = false;
}

// Only the directions are dropped; a held bomb or trap key stays held.
void Match::clear_movement_keys() { fields.controls.held = rules::HeldDirections{}; }

// Takes the offset from the joystick's centre. The result replaces the whole held set, so
// directions held on the keyboard are overwritten too.
void Match::joystick_touch(double lx, double ly) {
  fields.controls.held = rules::joystick_directions(lx, ly);
  update_joystick_picture();
  fields.inactivity_timer = host_.now_ms();
}

void Match::joystick_release() {
  clear_movement_keys();
  update_joystick_picture();
}

void Match::update_joystick_picture() {
  if (DisplayObject* joystick = find("gui_joystick"))
    joystick->goto_and_stop(rules::joystick_picture(fields.controls.held));
}

void Match::set_onscreen_gui() {
  DisplayObject* panel = match_panel();
  if (panel == nullptr) return;
  if (DisplayObject* joystick = panel->find("gui_joystick")) {
    // The handlers keep a handle and lock it at each event, so an event that comes after the
    // joystick is gone does nothing.
    const DisplayHandle handle = joystick->handle();
    const auto follow = [this, handle](TouchEvent& event) {
      DisplayPtr self = handle.lock();
      if (!self) return;
      const Rect bounds = self->local_bounds();
      const Point local = self->stage_to_local(event.stage_point);
      // Measures from the middle of the bounds, wherever their origin lies: with x = 0, w = 120
      // and a touch at local x = 90, lx is 90 - 60 = 30.
      joystick_touch(local.x - (bounds.x + bounds.w / 2), local.y - (bounds.y + bounds.h / 2));
    };
    joystick->on_press = follow;
    joystick->on_touch_move = follow;
    // A finger that slides onto the joystick steers like a press, and one that slides off releases
    // it.
    joystick->on_touch_over = follow;
    joystick->on_release = [this](TouchEvent&) { joystick_release(); };
    joystick->on_release_outside = [this](TouchEvent&) { joystick_release(); };
    joystick->on_touch_out = [this](TouchEvent&) { joystick_release(); };
  }
  // Wires one hold button to the control flag that `key` points to, the same flag the keyboard
  // sets, so the frame step need not know the source. With `counts`, both press and release
  // restart the inactivity timer.
  const auto hold_button = [this, panel](std::string_view name, bool ControlFields::*key, bool counts) {
    DisplayObject* button = panel->find(name);
    if (button == nullptr) return;
    const DisplayHandle handle = button->handle();
    const auto set = [this, handle, key, counts](bool down) {
      fields.controls.*key = down;
      if (counts) fields.inactivity_timer = host_.now_ms();
      if (DisplayPtr self = handle.lock()) self->goto_and_stop(down ? 2 : 1);
    };
    // Each handler takes its own copy of `set`, since the local one is gone by the time an event
    // arrives.
    button->on_press = [set](TouchEvent&) { set(true); };
    button->on_touch_over = [set](TouchEvent&) { set(true); };
    button->on_release = [set](TouchEvent&) { set(false); };
    button->on_release_outside = [set](TouchEvent&) { set(false); };
    button->on_touch_out = [set](TouchEvent&) { set(false); };
  };
  if (DisplayObject* exit = panel->find("gui_match_exit_button"))
    exit->on_release = [this](TouchEvent&) { host_.exit_button_pressed(); };
  hold_button("gui_drop_bomb", &ControlFields::space_pressed, true);
  hold_button("gui_drop_trap", &ControlFields::shift_pressed, false);
  if (DisplayObject* chat = panel->find("gui_chat_button")) {
    chat->on_press = [this](TouchEvent&) { host_.trigger_chat_bar(); };
    chat->on_touch_over = [this](TouchEvent&) { host_.trigger_chat_bar(); };
  }
}

void Match::wire_match_controls() {
  host_.listen_to_keys([this](int code) { reportKeyDown(code); }, [this](int code) { reportKeyUp(code); });
}

// Reads the own motion from the table, lets the rules choose a target and writes target and
// waypoint back; the position is only read. Each early return also skips the bomb and trap keys at
// the end.
void Match::run_my_player_controls() {
  SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  // The clamp only keeps the index inside the array; the table names below use the id as it is.
  if (!fields.created_player_array[static_cast<size_t>(std::clamp(plid, 0, max_player_id))]) return;
  if (fields.sync_error_shown) return;
  if (table_is_one(table, pl(plid, "spectator")) || table_is_one(table, pl(plid, "dead"))) return;
  const DisplayObject* loading = find("loading_popup");
  const DisplayObject* tms_loading = find("tms_loading");
  if ((loading != nullptr && loading->visible) || (tms_loading != nullptr && tms_loading->visible)) return;
  rules::PlayerMotion motion;
  motion.position = {table_number(table, pl(plid, "x")), table_number(table, pl(plid, "y"))};
  motion.target = {table_number(table, pl(plid, "xtg")), table_number(table, pl(plid, "ytg"))};
  motion.waypoint = {table_number(table, pl(plid, "xtgb")), table_number(table, pl(plid, "ytgb"))};
  // Until a new target may be chosen, a held bomb or trap key waits as well.
  if (!rules::may_choose_target(motion, fields.own_speed.my_speed)) return;
  // Walks against the blocks that have an object on screen, not against codes received but not
  // drawn yet.
  const rules::OwnTargetChoice choice =
      rules::choose_own_target(motion, fields.controls.held, fields.block_array_previous, fields.combat.bomb_field.bombs);
  set_table(table, pl(plid, "xtg"), motion.target.x);
  set_table(table, pl(plid, "ytg"), motion.target.y);
  set_table(table, pl(plid, "xtgb"), motion.waypoint.x);
  set_table(table, pl(plid, "ytgb"), motion.waypoint.y);
  // A trigger goes out to the other clients and into the own table, where run_bombs finds it by
  // name, cuts 4 characters in front and 9 behind, and clears it: "trap37triggered" has 15, which
  // leaves the id "37".
  for (const std::string& trap : choice.triggered_traps) {
    fields.queue.transfer_trap_trigger_data += "&trap" + trap + "triggered=1";
    set_table(table, "trap" + trap + "triggered", 1.0);
  }
  ControlFields& keys = fields.controls;
  // The flag allows one attempt per press: a key held for three steps calls create_my_bomb in the
  // first only. A refused drop also uses up the press, and the next attempt needs a step that sees
  // the key released.
  if (keys.space_pressed) {
    if (keys.create_my_bomb_key_flag) create_my_bomb(1);
    keys.create_my_bomb_key_flag = false;
  } else {
    keys.create_my_bomb_key_flag = true;
  }
  // No such flag here: a held key asks again in each step that gets this far, and create_my_bomb
  // leaves without effect when the rules refuse.
  if (keys.shift_pressed) create_my_bomb(2);
}

void Match::check_my_max_speed() {
  SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  rules::SpeedRules speed;
  speed.my_kind_speed_buff = host_.identity().speed_buff;
  double table_speed = table_number(table, pl(plid, "speed"));
  const rules::SpeedCheck check =
      rules::check_my_max_speed(fields.own_speed, table_speed, static_cast<int64_t>(table_number(table, "tms")), speed);
  // Stands before the return below, so the end of a sprint is heard even when the speed did not
  // change.
  if (check.sprint_ended) host_.play_sound("sfx_bonus_end");
  if (!check.speed_changed) return;
  set_table(table, pl(plid, "speed"), table_speed);
  std::string text = "&" + pl(plid, "speed") + "=" + wire_text(check.sent_speed);
  if (check.sprint_start) text += "&" + pl(plid, "sprint_start") + "=1";
  if (check.sprint_end) text += "&" + pl(plid, "sprint_end") + "=1";
  // Assigned rather than appended, so a newer speed message replaces one still waiting in the
  // queue.
  fields.queue.speed_transfer_data = text;
}

}  // namespace boomgrid
