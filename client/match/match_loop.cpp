// The match screen: its entry, the per-frame loop in its fixed order of
// steps, the match states on the shared clock, the creator and late-joiner
// rules, the high-ping rule and the HUD texts.
#include <algorithm>
#include <cmath>

#include "client/match/match.h"
#include "client/match/rules/match_clock.h"
#include "client/match/wire_values.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

constexpr std::string_view match_panel_symbol = "match_panel";
constexpr std::string_view match_panel_name = "gui_match_panel";
constexpr double score_gain_time_limit = 15000;
constexpr double crown_score_protection_timer_add = 25000;

// A NaN fails value == value and becomes 0, since casting NaN to an integer is undefined. Other
// values lose their fraction toward zero: 12.9 gives 12 and -12.9 gives -12.
int64_t whole(double value) { return value == value ? static_cast<int64_t>(value) : 0; }

}  // namespace

// Looks the panel up by name on each call instead of keeping a pointer, so after leave_room has
// removed it callers get null rather than a dangling pointer.
DisplayObject* Match::match_panel() {
  DisplayObject* scene = host_.scene();
  return scene != nullptr ? scene->child(match_panel_name) : nullptr;
}

// The layer that holds the figures, their name tags and the floor. It is null whenever the panel
// is, so callers check before drawing.
DisplayObject* Match::arena() {
  DisplayObject* panel = match_panel();
  return panel != nullptr ? panel->find("bg") : nullptr;
}

rules::Tile Match::own_tile() const {
  const SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  return rules::tile_of(table_number(table, pl(plid, "x")), table_number(table, pl(plid, "y")));
}

// Puts the match fields back to their defaults and wipes what an earlier match left in the shared
// table, which outlives those fields.
void Match::reset_match_state() {
  const MatchTuning tuning = host_.tuning();
  fields = MatchFields{};
  // Sending starts at the slow end of the range; ping_limitation replaces this value once a ping
  // reading has arrived.
  fields.transfer.transfertimer = tuning.transfertimer_high;
  fields.transfer.transfer_my_details = true;
  SharedTable& table = host_.table();
  for (int id = 0; id <= max_player_id; ++id) {
    const rules::Point start = rules::start_position(id);
    set_table(table, pl(id, "startx"), start.x);
    set_table(table, pl(id, "starty"), start.y);
    // An empty xtg makes create_player place the figure at its start position; a leftover target
    // would be taken as the player's current place.
    set_table(table, pl(id, "xtg"), std::string());
    set_table(table, pl(id, "ytg"), std::string());
    set_table(table, pl(id, "dead"), 0.0);
    set_table(table, pl(id, "spectator"), 0.0);
    // Zero stands for "not received yet" in calculate_creator_id.
    set_table(table, pl(id, "beginning_tms"), 0.0);
  }
  set_table(table, "overwrite_map", 1.0);
  set_table(table, "start_the_game", 0.0);
  set_table(table, "maparr", std::string());
  // Emptied so that take_received_start_times cannot pick up a start time meant for an earlier
  // match.
  set_table(table, "match_start_timer", std::string());
  set_table(table, "new_game_timer", std::string());
}

// Builds the panel if needed, sets up the match on the first run, then starts the loop. Without
// first_run and with the panel still there, the match state is left alone and just the loop and
// the controls are set up again.
void Match::match_entry(bool first_run) {
  DisplayObject* scene = host_.scene();
  if (scene == nullptr) return;
  if (first_run || match_panel() == nullptr) {
    if (DisplayObject* old = match_panel()) old->remove_from_parent();
    if (DisplayObject* wait_panel = room_wait_panel()) wait_panel->remove_from_parent();
    DisplayPtr panel = host_.create_symbol(match_panel_symbol, std::string(match_panel_name));
    // With no panel there is nothing to hang the frame handler on, so the entry ends before the
    // lobby widgets are hidden or the loop is marked as running.
    if (!panel) return;
    scene->add_child_at(panel, std::min<size_t>(2, scene->num_children()));
    set_onscreen_gui();
    host_.wire_chat_bar();
  }
  host_.show_lobby_widgets(false);
  const MatchRoom room = host_.room();
  const MatchIdentity me = host_.identity();
  SharedTable& table = host_.table();
  if (first_run) {
    if (MatchMeta* meta = host_.meta()) meta->match_first_frame(me.level);
    // The alive count handed to the state rules as the end threshold; a room for one player starts
    // with one alive, so it gets a threshold of its own.
    if (room.player_limit == 1) fields.end_match_alive_player_amount = 0;
    start_new_game();
    if (fields.new_match_flag) {
      execute_room_creator_new_match_functions();
      fields.new_match_flag = false;
    }
    // Figures come after start_new_game, and just for ids already marked online; later arrivals
    // get theirs through add_player.
    for (int id = 1; id <= max_player_id; ++id)
      if (fields.online_players_array[static_cast<size_t>(id)]) create_player(id);
    const int theme = rules::map_theme(room.map_id);
    if (DisplayObject* background = find("match_background")) background->goto_and_stop(theme);
    if (DisplayObject* floor = find("arena_floor")) floor->goto_and_stop(theme);
    fields.transfer.transferring_my_coordinates_allowed = true;
    // The creator is chosen afresh by calculate_creator_id from the players' beginning_tms. This
    // follows the new-match block above, whose is_creator check must see the earlier state.
    fields.room_creator_id = 0;
    set_table(table, pl(me.plid, "beginning_tms"), table_number(table, "tms"));
    // Asks for the own details to be sent again, as beginning_tms has just changed and the other
    // clients compare it too.
    fields.transfer.transfer_my_details = true;
    set_table(table, "overwrite_map", 1.0);
    set_text("txt_my_match_score", host_.lang("score") + ": " + wire_text(fields.my_match_score));
    if (DisplayObject* ingame = find("gui_room_name_ingame"))
      if (auto* name = ingame->find_as<TextField>("room_name")) name->set_text(host_.lang("room") + ": " + room.name);
    fields.inactivity_timer = host_.now_ms();
    // More than a notice: its visibility is an input of the late-joiner rule in
    // check_new_player_wait_for_next_match, which hides it on joining.
    show_named("gui_please_wait_for_next_match", true);
    set_text("txt_please_wait_for_next_match", host_.lang("please_wait_for_next_match"));
  }
  fields.loop_running = true;
  // A fresh step clock, so that nothing counted before this entry carries over into the first
  // frame's steps.
  fields.steps = rules::FixedStepClock{};
  // The handler captures this, so it must be cleared through stop_loop before the match goes away.
  if (DisplayObject* panel = match_panel()) panel->set_enter_frame([this] { on_frame(); });
  wire_match_controls();
}

// Clears the previous match on every client, at entry and at each new match. It sets no start time
// and makes no map: that is the creator's part, which must come afterwards.
void Match::start_new_game() {
  fields.controls.create_my_bomb_key_flag = true;
  rules::SpeedRules speed;
  speed.my_kind_speed_buff = host_.identity().speed_buff;
  fields.own_speed = rules::OwnSpeed{speed.normal_speed(), 0};
  start_combat_match();
  reset_match_end();
  remove_all_bonuspacks();
  remove_all_bombs();
  sudden_death_reset();
  set_table(host_.table(), "overwrite_map", 1.0);
}

// The other clients return here and receive the start time through take_received_start_times.
void Match::execute_room_creator_new_match_functions() {
  if (!is_creator()) return;
  generate_map();
  set_match_start_timer();
}

void Match::set_match_start_timer() {
  fields.state.match_start_timer = whole(table_number(host_.table(), "tms"));
  transfer_match_start_timer();
}

// Queues the text, replacing one still waiting; run_transfer_functions sends it. With a start of
// 50000 and no next match planned it is "&match_start_timer=50000"; a new_game_timer of 62000 adds
// "&new_game_timer=62000". A time left out leaves the receiver's own value as it is.
void Match::transfer_match_start_timer() {
  std::string text = "&match_start_timer=" + std::to_string(fields.state.match_start_timer);
  if (fields.state.new_game_timer != 0) text += "&new_game_timer=" + std::to_string(fields.state.new_game_timer);
  fields.queue.match_start_timer_transfer_data = text;
}

// Clearing the flag also ends the batch of steps on_frame may be in the middle of. The panel must
// still be in the scene, or its handler cannot be found and cleared.
void Match::stop_loop() {
  fields.loop_running = false;
  if (DisplayObject* panel = match_panel()) panel->clear_enter_frame();
}

void Match::on_frame() {
  if (!host_.on_match()) {
    stop_loop();
    return;
  }
  // Drawn frames and match steps are separate: a frame runs as many fixed steps as the elapsed
  // time calls for. If three are due and the first one stops the loop, the other two are dropped.
  const int steps = rules::steps_due(fields.steps, host_.now_ms());
  for (int i = 0; i < steps && fields.loop_running; ++i) EnterFrame();
}

// The creator's start times replace this client's own as they arrive; the
// entries are emptied once taken, so a time is taken once.
void Match::take_received_start_times() {
  SharedTable& table = host_.table();
  for (auto [name, field] : {std::pair{"match_start_timer", &fields.state.match_start_timer},
                             std::pair{"new_game_timer", &fields.state.new_game_timer}}) {
    const auto entry = table.find(name);
    if (entry == table.end() || entry->second.empty()) continue;
    const double value = read_wire_number(entry->second);
    // A value that is not a number leaves the field as it was, but its entry is still emptied
    // below, so it is not tried again at each step.
    if (value == value) *field = static_cast<int64_t>(value);
    entry->second.clear();
  }
}

// One fixed step. Controls run before the players so that a newly chosen target moves the own
// figure in the same step, and run_players counts the living before check_game_state reads the
// count. Sending comes before the state check, so a start time queued by that check goes out in a
// later step.
void Match::EnterFrame() {
  take_received_start_times();
  host_.ask_ping();                                                          // 1
  // While the game is inactive, start times are still taken and pings asked for, but nothing moves
  // and nothing is sent.
  if (!host_.game_active()) return;
  set_text("current_ping_text", wire_text(std::round(host_.current_ping())));  // 2
  const MatchTuning tuning = host_.tuning();
  // The step in which the timeout strikes still runs to its end; the game_active check above holds
  // back the following ones.
  if (rules::inactivity_expired(fields.inactivity_timer, whole(tuning.inactivity_timeout), host_.now_ms())) {  // 3
    host_.set_game_active(false);
    host_.pop_error("Inactivity timeout. Please restart the game to keep playing.");
    host_.close_connection();
  }
  host_.run_chat_bar();                // 4: the lines over the arena and the chat bar
  calculate_timer();                   // 5
  digest_step();                       // the state at a digest point, before this step changes it
  convert_map_info();                  // 6
  sudden_death_run();                  // 7
  run_my_player_controls();            // 8
  run_players();                       // 9
  run_bombs();                         // 10
  update_depth();                      // 11
  run_transfer_functions();            // 12
  check_game_state();                  // 13
  check_tms_loading();                 // 14
  ping_limitation();                   // 15
  check_my_max_speed();                // 16
  reset_independent_depth_arrays();    // 17
  calculate_creator_id();              // 18
  check_new_player_wait_for_next_match();  // 19
  handle_trap_gui();                   // 20
  handle_clouds();                     // 21
  handle_badge_popups();
  check_for_ads_to_show();
}

void Match::calculate_timer() {
  SharedTable& table = host_.table();
  const int64_t tms = whole(table_number(table, "tms"));
  // Carries the shared time forward by the local clock. The table is written just when the value
  // changes, and later steps read the advanced time from there.
  const int64_t advanced = rules::advance_shared_clock(fields.clock_advance, tms, host_.now_ms());
  if (advanced != tms) set_table(table, "tms", static_cast<double>(advanced));
  show_match_timer();
}

void Match::show_match_timer() {
  const int64_t tms = whole(table_number(host_.table(), "tms"));
  // Measured from the onset of sudden death, so it is negative before it. With a start of 100000
  // and an onset of 120000, a tms of 130000 gives -90000 and a tms of 230000 gives 10000.
  const int64_t elapsed = tms - fields.state.match_start_timer - whole(host_.tuning().sudden_death_onset_ms);
  set_text("txt_match_timer", rules::match_timer_text(elapsed));
}

// Gathers the inputs, lets the rules move fields.state on, then carries out the actions they
// return. The rules decide; the effects on table, screen and queue happen here.
void Match::check_game_state() {
  SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  fields.state.own_spectator = table_is_one(table, pl(plid, "spectator"));
  rules::MatchStateInputs inputs;
  inputs.tms = whole(table_number(table, "tms"));
  inputs.alive_player_amount = fields.alive_player_amount;
  inputs.online_player_amount = fields.online_player_amount;
  inputs.end_match_alive_player_amount = fields.end_match_alive_player_amount;
  inputs.new_game_timer_max = whole(host_.tuning().new_game_timer_max);
  inputs.is_creator = is_creator();
  if (fields.state.game_state == rules::GameState::running) {
    match_end_step();
    inputs.end_settled = fields.match_end.decided();
    // Once the end is decided, the number of winners replaces the count from run_players, so a
    // figure that dies or lingers afterwards cannot change the result.
    if (inputs.end_settled) inputs.alive_player_amount = static_cast<int>(fields.match_end.outcome()->winners.size());
  }
  const rules::MatchStateActions actions = rules::check_game_state(fields.state, inputs);
  if (actions.match_ended) {
    ++fields.matches_ended;
    trigger_badge("matches_played", 1);
    count_own_death_badges();
    release_badge_buckets();
    crown_last_man_standing(true);
    sudden_death_end();
    set_my_spectator_mode_data(false);
  }
  if (actions.request_powerups) request_and_generate_my_powerups_array(1);
  // The old match is cleared and the players are put back on their start tiles before the creator
  // makes the new map and start time.
  if (actions.new_match_started) {
    crown_last_man_standing(false);
    start_new_game();
    reset_all_players();
    if (actions.creator_new_match) execute_room_creator_new_match_functions();
    show_named("loading_popup", false);
    show_named("gui_please_wait_for_next_match", false);
  }
  if (actions.end_sudden_death) sudden_death_end();
  if (actions.next_match_called_off) show_named("loading_popup", false);
  if (actions.next_match_scheduled) {
    if (actions.transfer_match_start_timer) transfer_match_start_timer();
    show_named("gui_not_enough_player", false);
    show_named("loading_popup", true);
    set_text("txt_loading_popup", host_.lang("get_ready_for_next_match"));
  }
  if (actions.not_enough_players) {
    // The match time stands still from this frame on, the one that shows why.
    show_match_timer();
    show_named("gui_not_enough_player", true);
    set_text("txt_not_enough_player", host_.lang("not_enough_player"));
  }
}

void Match::check_tms_loading() {
  const bool unknown = table_number(host_.table(), "tms") == 0;
  show_named("tms_loading", unknown);
  if (unknown) set_text("txt_tms_loading", host_.lang("connecting_to_the_server"));
}

void Match::ping_limitation() {
  // Goes on only when a new reading has come in, so that one ping is not entered into ping_array
  // again at every step.
  if (!host_.take_ping_update()) return;
  const MatchTuning tuning = host_.tuning();
  const rules::PingRuleResult result = rules::ping_limitation(
      fields.ping_array, whole(host_.current_ping()), whole(tuning.transfertimer_low), whole(tuning.transfertimer_high));
  fields.transfer.transfertimer = static_cast<double>(result.transfertimer);
  fields.sync_error_shown = result.show_sync_error;
  show_named("gui_sync_error", result.show_sync_error);
  if (result.leave_room) host_.return_to_char_details_for_ping();
}

void Match::calculate_creator_id() {
  const SharedTable& table = host_.table();
  std::vector<rules::CreatorCandidate> online;
  for (int id = 1; id <= max_player_id; ++id)
    if (fields.online_players_array[static_cast<size_t>(id)])
      online.push_back({id, whole(table_number(table, pl(id, "beginning_tms")))});
  // The present creator is passed in along with the online players. When the choice stays the
  // same, the loop below reports each player whose beginning_tms is still missing.
  const int chosen = rules::calculate_creator_id(online, fields.room_creator_id);
  if (chosen == fields.room_creator_id && !online.empty()) {
    for (const auto& player : online)
      if (player.beginning_tms == 0) host_.trace("Not all beginning tms are received, master can't be assigned yet");
  }
  fields.room_creator_id = chosen;
}

void Match::check_new_player_wait_for_next_match() {
  DisplayObject* popup = find("gui_please_wait_for_next_match");
  SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  bool spectator = table_is_one(table, pl(plid, "spectator"));
  rules::LateJoinerInputs inputs;
  inputs.wait_popup_shown = popup != nullptr && popup->visible;
  inputs.tms = whole(table_number(table, "tms"));
  inputs.match_start_timer = fields.state.match_start_timer;
  inputs.new_player_wait_for_next_match_timer = whole(host_.tuning().new_player_wait_for_next_match_timer);
  const rules::LateJoinerActions actions = rules::check_new_player_wait_for_next_match(spectator, inputs);
  if (actions.became_spectator) set_my_spectator_mode_data(true);
  if (actions.joined_match) {
    set_my_spectator_mode_data(false);
    fields.state.check_for_my_powerups_flag = true;
    if (popup != nullptr) popup->visible = false;
  }
}

// Writes the table entry, which run_this_player reads to hide the figure and leave it out of the
// living, and the copy in the state together, so the two agree before check_game_state next
// refreshes the copy.
void Match::set_my_spectator_mode_data(bool spectator) {
  set_table(host_.table(), pl(host_.identity().plid, "spectator"), spectator ? 1.0 : 0.0);
  fields.state.own_spectator = spectator;
}

void Match::update_depth() {
  DisplayObject* bg = arena();
  if (bg == nullptr) return;
  // Everything in the arena but its floor, drawn lower in front; name tags
  // stay in front of everything so that no block hides a name.
  std::vector<DisplayObject*> objects;
  // Gathered into a list of their own first, because set_child_index reorders the children while
  // the loop below runs.
  for (const DisplayPtr& child : bg->children())
    if (child->name != "arena_floor") objects.push_back(child.get());
  const auto depth = [](const DisplayObject* object) {
    return object->name.starts_with("name_holder") ? 1e6f + object->y : object->y;
  };
  // The sort is stable, so objects at the same height keep their order from step to step instead
  // of flickering over each other. A tag at y 226 counts as 1000226 and lands behind no figure.
  std::stable_sort(objects.begin(), objects.end(),
                   [&](const DisplayObject* a, const DisplayObject* b) { return depth(a) < depth(b); });
  // Index 0 is left to the floor. Objects at y 300, 100 and 200 get the indexes 3, 1 and 2.
  size_t index = 1;
  for (DisplayObject* object : objects) bg->set_child_index(*object, index++);
}

// Takes the match apart before its panel goes: arena and stop_loop both find their objects through
// the panel, so removing it earlier would leave the frame handler set. The lobby widgets hidden by
// match_entry come back last.
void Match::leave_room() {
  count_own_death_badges();
  remove_all_players();
  remove_all_bonuspacks();
  remove_all_bombs();
  sudden_death_reset();
  stop_loop();
  remove_all_blocks();
  if (DisplayObject* panel = match_panel()) panel->remove_from_parent();
  if (DisplayObject* panel = room_wait_panel()) panel->remove_from_parent();
  host_.show_lobby_widgets(true);
}

}  // namespace boomgrid
