#pragma once
// The match of one client: the room wait screen where a room's players
// gather, the match screen's per-frame loop, the arena with its blocks and
// player figures, the own controls and the send step. The rules themselves
// (grid, map text, movement, walking test, match states) are the pure
// library in client/match/rules; this object holds their state, shows it
// and moves it between the clients through the shared variable table.
//
// It reaches the rest of the game only through its MatchHost. State lives
// in two groups: RoomWaitFields for one visit of the room wait screen (reset
// on its entry) and MatchFields for one room visit of the match (reset on
// lobby_setup entry, `reset`), of which the per-match part is put back by
// `start_new_game` at every match start.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/match/combat_fields.h"
#include "client/match/match_host.h"
#include "client/match/room_slots.h"
#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb.h"
#include "client/match/rules/bomb_messages.h"
#include "client/match/rules/match_digest.h"
#include "client/match/rules/match_end.h"
#include "client/match/rules/match_clock.h"
#include "client/match/rules/match_state.h"
#include "client/match/rules/movement.h"
#include "client/match/rules/own_speed.h"
#include "client/match/transfer.h"

namespace boomgrid {

inline constexpr int max_player_id = 9;  // ids 0..9 are cleared on lobby_setup
inline constexpr int match_player_slots = max_player_id + 1;

// One visit of the room wait screen.
struct RoomWaitFields {
  SlotList player_slot_array;
  int rw_player_count = 0;
  std::vector<DisplayHandle> rw_player_item_array;  // rows 1..L at index 0..L-1
  std::vector<DisplayHandle> rw_chat_box_item_array;
  int64_t room_wait_screen_loading_timer = 0;
};

// Own controls: held keys and the joystick.
struct ControlFields {
  rules::HeldDirections held;
  bool space_pressed = false;
  bool shift_pressed = false;
  bool enter_pressed = false;
  bool create_my_bomb_key_flag = true;
};

// One room visit of the match: from lobby_setup entry until the room is left.
struct MatchFields {
  // On the room wait screen the room's creator (the player seated longest,
  // 0 until known); on the match screen the creator rule's choice.
  int room_creator_id = 1;
  bool new_match_flag = false;
  bool loop_running = false;
  rules::MatchStateFields state;
  int end_match_alive_player_amount = 1;
  int online_player_amount = 0;
  int alive_player_amount = 0;
  // Matches that ended on this client in this room visit. The state after
  // an end is 1 or, with the others gone, 2, and the next match may pass in
  // a frame; a count stays seen by whoever waits for the end.
  int matches_ended = 0;
  int64_t inactivity_timer = 0;
  std::deque<int64_t> ping_array;
  bool sync_error_shown = false;
  rules::OwnSpeed own_speed;
  double my_match_score = 0;

  // Players, by id.
  std::array<bool, match_player_slots> online_players_array{};
  std::array<bool, match_player_slots> created_player_array{};
  std::array<DisplayHandle, match_player_slots> player_array{};
  std::array<DisplayHandle, match_player_slots> name_tag_array{};
  std::array<int, match_player_slots> shown_kind{};

  // The arena.
  rules::BlockGrid block_array{};           // the codes received or generated
  rules::BlockGrid block_array_previous{};  // the codes for which a block object exists
  std::map<std::pair<int, int>, DisplayHandle> block_object_array;
  bool transfer_overwrite_map = false;
  CombatFields combat;

  ControlFields controls;
  TransferState transfer;
  TransferQueue queue;
  rules::SharedClockAdvance clock_advance;
  rules::FixedStepClock steps;

  // The match digest at the agreed points (match_digest.cpp).
  rules::DigestPoints digest_points;
  rules::DeathStamps death_stamps;
  // The other players' bombs, taken from their messages as they arrive.
  rules::BombMessages bomb_messages;

  // How this match ends (match_end.cpp): the rule on the deaths' stamps, the
  // players who left during it, and the killer of the own player while its
  // death's badges wait to be counted until the death is known to count.
  rules::MatchEnd match_end;
  std::vector<rules::MatchEnd::Seen> match_leavers;
  std::optional<int> own_death_killer;
};

class Match {
 public:
  explicit Match(MatchHost& host) : host_(host) {}
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  // lobby_setup entry: the match state of a new room visit, the start
  // positions and cleared player entries in the table.
  void reset_match_state();

  // --- Room wait screen (room_wait.cpp) ---------------------------------
  void room_wait_entry();
  void create_room_wait_screen();
  void RoomWaitEnterFrame();
  void rw_player_counter();
  void check_start_animation();
  void check_player_slot_announce();
  void check_for_start_game();
  void room_creator_send_start_game_data();
  void room_creator_send_start_game_data_core();
  void send_latecomer_start();
  void room_creator_announce_player_teams();
  void check_for_slot_update();
  void room_creator_handle_player_login(int player);
  void room_creator_handle_player_logout(int player);
  // Takes the creator role from the room as it changes hands (entry,
  // the creator's leave), with its controls and a slot list of its own.
  void follow_room_creator();
  void player_name_combo_listener(int row);
  void rw_start_button_click();
  void rw_kick_player_click(int row);
  void rw_execute_chat_send();
  void rw_create_chat_boxes();
  // Draws the room's chat lines (oldest first) with the newest line's colour.
  void rw_update_chat_box_text(const std::vector<std::string>& lines, int current_color);

  // --- Match screen (match_loop.cpp) ------------------------------------
  // The match screen's entry: the set-up once per room visit, then the loop.
  void match_entry(bool first_run);
  void start_new_game();
  void execute_room_creator_new_match_functions();
  void set_match_start_timer();
  void transfer_match_start_timer();
  // One display frame: the fixed steps due on the local clock.
  void on_frame();
  void EnterFrame();
  void take_received_start_times();
  void calculate_timer();
  // The match timer text from the clock and the match start.
  void show_match_timer();
  void check_game_state();
  void check_tms_loading();
  void ping_limitation();
  void calculate_creator_id();
  void check_new_player_wait_for_next_match();
  void set_my_spectator_mode_data(bool spectator);
  void update_depth();
  void stop_loop();
  // Leaving the room: figures, blocks and bombs go.
  void leave_room();

  // --- Map (arena_map.cpp) ----------------------------------------------
  void generate_map();
  void draw_block_array();
  void convert_map_info();
  void remove_all_blocks();
  void remove_block(int row, int column);

  // --- Players (players.cpp) --------------------------------------------
  void add_player(int id, std::string_view name);
  void remove_player(int id);
  void create_player(int id);
  void delete_player(int id);
  void remove_all_players();
  void reset_all_players();
  void run_players();
  void run_this_player(int id);
  void send_own_details_to_newcomer();

  // --- Own controls (controls.cpp) --------------------------------------
  void run_my_player_controls();
  void check_my_max_speed();
  void reportKeyDown(int code);
  void reportKeyUp(int code);
  void joystick_touch(double lx, double ly);
  void joystick_release();
  void clear_movement_keys();
  void set_onscreen_gui();

  // --- Send step (match_transfer.cpp) -----------------------------------
  void run_transfer_functions();

  // --- Steps still empty (match_pending.cpp) -----------------------------
  void reset_independent_depth_arrays();
  void handle_clouds();
  void handle_badge_popups();
  void check_for_ads_to_show();

  // --- Bombs, explosions and kills (match_bombs.cpp) ---------------------
  // The per-match part of the fighting state (start_new_game).
  void start_combat_match();
  void create_my_bomb(int type);
  void create_bomb(const rules::Bomb& bomb);
  void listen_for_bomb(int id);
  void run_bombs();
  void remove_all_bombs();
  void handle_trap_gui();
  // The own player was hit (killer: the bomb owner, -1 for a falling block).
  void own_hit(const rules::OwnHit& hit);
  void kill_player(int id);
  void kill_player(int id, int killer);
  void crown_last_man_standing(bool crown);
  void trigger_badge(std::string_view badge, int amount);
  void release_badge_buckets();
  [[nodiscard]] rules::OwnHitTarget own_hit_target() const;

  // --- Match digest (match_digest.cpp) ----------------------------------
  // The digest step of each match step, at its start: before the maps,
  // sudden death and bombs of the step.
  void digest_step();
  // Each pair of a message received from `sender` or sent by this client.
  void note_match_pair(std::string_view name, std::string_view value, int sender);
  // The last point's digest, "<none>" before the first.
  [[nodiscard]] std::string last_match_digest() const;
  // For tests of the digest comparison only: changes one cell of this
  // client's grid without telling anyone, as a fault would.
  void change_grid_behind_its_back();

  // --- The end of a match (match_end.cpp) --------------------------------
  // Each running step: the end decided on the deaths' stamps once they
  // have settled; true in the step the outcome is fixed.
  bool match_end_step();
  // The players of this match as the end rule sees them.
  [[nodiscard]] std::vector<rules::MatchEnd::Seen> match_players_seen() const;
  // Player `id`'s death stamp of this match, if known.
  [[nodiscard]] std::optional<int64_t> death_stamp_of(int id) const;
  // Whether player `id` is out of this match: dead, unless its death came
  // after the decided end.
  [[nodiscard]] bool counted_dead(int id) const;
  // The own player, dead here, died after player `id` by the stamps: it was
  // still standing when `id` went out, so it earns that death's score.
  [[nodiscard]] bool own_outlived(int id) const;
  // A player of the running match leaves the room.
  void note_match_leaver(int id);
  // The own death's badges, once it counts (or the match ended without a
  // decided outcome, or the room is left).
  void count_own_death_badges();
  // A new match: the end rule, the leavers and the waiting badges start over.
  void reset_match_end();

  // --- Effect figures (match_effects.cpp) --------------------------------
  void create_explosion(rules::Tile tile);
  void create_flame(const rules::Flame& flame);
  void play_explosion_sound();
  void create_bonuspack(rules::Tile tile, int kind);
  void bonuspack_step();
  void remove_all_bonuspacks();
  void start_falling_block(rules::Tile tile, DisplayObject& block);
  void sudden_death_hit_checks();

  // --- Bonus packs, power-ups and sprint (match_bonus.cpp) ----------------
  void give_me_bonus(int kind);
  void bonus_popup(int id, const std::string& text);
  void request_and_generate_my_powerups_array(int decrement);
  void set_my_powerup_effects(const std::vector<rules::OwnedPowerup>& owned);
  void reset_gui_powerup_icons_holder();
  void create_sprint_effect(int id);
  void run_sprint_symbols(int id);
  void remove_sprint_effect(int id);
  void listen_for_sprint_effect(int id);
  void start_own_sprint(int64_t duration_ms);
  void check_own_invisibility();
  void fade_used_shield_icon();
  void with_own_abilities(
      const std::function<void(rules::OwnPlayerState&, int64_t, const rules::SpeedRules&)>& change);

  // --- Sudden death (match_sudden_death.cpp) ------------------------------
  void sudden_death_run();
  void sudden_death_end();
  void sudden_death_reset();
  void take_received_sudden_death_state();
  // The onset and block interval of the configuration, 0 while unknown.
  [[nodiscard]] rules::SuddenDeathTiming sudden_death_timing() const;

  // 0 is nobody (a creator not known yet), never a player without an id.
  [[nodiscard]] bool is_creator() const {
    return fields.room_creator_id != 0 && host_.identity().plid == fields.room_creator_id;
  }
  // The room's creator (the player seated longest) rather than the match's:
  // the room wait screen takes slot lists and the start only from it.
  [[nodiscard]] bool is_room_creator() const {
    const int creator = host_.room_creator();
    return creator != 0 && host_.identity().plid == creator;
  }
  [[nodiscard]] rules::Tile own_tile() const;
  [[nodiscard]] DisplayObject* room_wait_panel();
  [[nodiscard]] DisplayObject* match_panel();
  [[nodiscard]] DisplayObject* arena();

  MatchFields fields;
  RoomWaitFields wait;

 private:
  void show_named(std::string_view name, bool shown);
  void set_text(std::string_view name, std::string text);
  [[nodiscard]] DisplayObject* find(std::string_view name);
  void refresh_player_rows();
  void show_creator_controls();
  void seat_present_players();
  void wire_room_wait_controls();
  void wire_match_controls();
  void update_joystick_picture();
  void place_name_tag(int id);
  void set_player_kind(int id, int kind);
  void apply_player_side(int id, rules::Facing side);
  void check_player_name_update(int id);

  MatchHost& host_;
};

}  // namespace boomgrid
