#pragma once
// The match state machine on the shared clock, the creator rule, the
// late-joiner rule, the inactivity time-out and the high-ping rule, as
// decisions over plain values. The caller carries out the actions reported
// (badges, crowns, popups, sends); all times named tms are shared-clock ms,
// all others local ms.
#include <cstdint>
#include <deque>
#include <span>

namespace boomgrid::rules {

enum class GameState { running = 0, next_match_pending = 1, match_over = 2 };

struct MatchStateFields {
  GameState game_state = GameState::running;
  int64_t new_game_timer = 0;     // tms of the next match start; 0 when none is pending
  int64_t match_start_timer = 0;  // tms of the current match start; 0 until known
  bool own_spectator = false;     // pl<plid>spectator
  bool check_for_my_powerups_flag = false;
};

struct MatchStateInputs {
  int64_t tms = 0;
  int alive_player_amount = 0;
  int online_player_amount = 0;
  int end_match_alive_player_amount = 1;  // 0 in a room for one player
  int64_t new_game_timer_max = 0;
  bool is_creator = false;  // plid equals room_creator_id
  // False while the end waits for death messages still on their way
  // (match_end.h): a count at or below the end amount ends the match only
  // once its outcome is fixed, and then it is the count of those standing.
  bool end_settled = true;
};

// What the caller does after a state step, in this order.
struct MatchStateActions {
  // 0 -> 2 with at most end_match_alive_player_amount alive: count the badge
  // matches_played and release the badges, crown the survivors, end sudden
  // death. (The own spectator flag has been cleared.)
  bool match_ended = false;
  bool request_powerups = false;  // request_and_generate_my_powerups_array(1)
  // 1 -> 0: remove the crowns, start_new_game, reset_all_players, hide the
  // loading popup and the wait popup, own bomb and trap counts to 0.
  bool new_match_started = false;
  bool creator_new_match = false;        // with new_match_started on the creator: new map, new start time
  bool end_sudden_death = false;         // every step of state 1
  // 1 -> 2 with too few players online for a match: hide loading_popup; the
  // state 2 block then holds the match time and shows gui_not_enough_player.
  bool next_match_called_off = false;
  bool next_match_scheduled = false;     // 2 -> 1: hide gui_not_enough_player, show loading_popup
  bool transfer_match_start_timer = false;  // on the creator, with next_match_scheduled
  bool not_enough_players = false;       // state 2 stays: show gui_not_enough_player
};

// `check_game_state`: the three blocks in one step, each seeing what the
// earlier ones set (0 -> 2 -> 1 can happen in one step).
[[nodiscard]] MatchStateActions check_game_state(MatchStateFields& fields, const MatchStateInputs& inputs);

// One online player as the creator rule sees it.
struct CreatorCandidate {
  int id = 0;
  int64_t beginning_tms = 0;  // pl<N>beginning_tms; 0 while not received
};

// `calculate_creator_id`: the online player that entered the match screen
// first (the lower id on equal times); while any online player's beginning
// time is 0, `current` is kept.
[[nodiscard]] int calculate_creator_id(std::span<const CreatorCandidate> online_players, int current);

struct LateJoinerInputs {
  bool wait_popup_shown = false;  // gui_please_wait_for_next_match
  int64_t tms = 0;
  int64_t match_start_timer = 0;
  int64_t new_player_wait_for_next_match_timer = 0;
};
struct LateJoinerActions {
  bool became_spectator = false;  // set_my_spectator_mode_data(1)
  bool joined_match = false;      // spectator 0, powerups flag set, wait popup hidden
};
// `check_new_player_wait_for_next_match`: a player who arrives within the
// wait time after the match start takes part; a later one watches until the
// next match. Acts only while the wait popup shows and both clocks are known.
[[nodiscard]] LateJoinerActions check_new_player_wait_for_next_match(bool& own_spectator, const LateJoinerInputs& inputs);

// The inactivity time-out: no input for longer than `inactivity_timeout`.
[[nodiscard]] constexpr bool inactivity_expired(int64_t inactivity_timer, int64_t inactivity_timeout, int64_t now) {
  return inactivity_timer + inactivity_timeout < now;
}

inline constexpr int ping_lock_limit = 1500;
inline constexpr size_t ping_array_length = 4;

struct PingRuleResult {
  int64_t transfertimer = 0;      // the send interval: ping - 100 within the bounds
  bool show_sync_error = false;   // average above 1500: frozen controls
  bool leave_room = false;        // average above 3000: out to the character details screen
};
// `ping_limitation` for a new measurement: keeps the last four pings.
[[nodiscard]] PingRuleResult ping_limitation(std::deque<int64_t>& ping_array, int64_t ping, int64_t transfertimer_low,
                                             int64_t transfertimer_high);

}  // namespace boomgrid::rules
