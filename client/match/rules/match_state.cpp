#include "match_state.h"

#include <algorithm>
#include <numeric>

namespace boomgrid::rules {
namespace {

void running_block(MatchStateFields& fields, const MatchStateInputs& inputs, MatchStateActions& actions) {
  if (inputs.end_settled && inputs.alive_player_amount <= inputs.end_match_alive_player_amount) {
    actions.match_ended = true;
    fields.game_state = GameState::match_over;
    fields.own_spectator = false;
  }
  // A start time from the creator ends the match here too, without a crown.
  if (fields.new_game_timer != 0) fields.game_state = GameState::match_over;
  if (fields.check_for_my_powerups_flag) {
    actions.request_powerups = true;
    fields.check_for_my_powerups_flag = false;
  }
}

void pending_block(MatchStateFields& fields, const MatchStateInputs& inputs, MatchStateActions& actions) {
  // The others left during the countdown: no match begins with this player
  // alone. It would end in the step after its start, yet count as played,
  // use up a match of every power-up and release the badges, all for a
  // match nobody played. Back to waiting for players, as after a match.
  if (inputs.online_player_amount <= inputs.end_match_alive_player_amount) {
    fields.new_game_timer = 0;
    fields.game_state = GameState::match_over;
    actions.next_match_called_off = true;
    return;
  }
  if (fields.own_spectator) return;
  if (fields.new_game_timer < inputs.tms) {
    fields.new_game_timer = 0;
    fields.game_state = GameState::running;
    fields.check_for_my_powerups_flag = true;
    actions.new_match_started = true;
    actions.creator_new_match = inputs.is_creator;
  } else {
    actions.end_sudden_death = true;
  }
}

void over_block(MatchStateFields& fields, const MatchStateInputs& inputs, MatchStateActions& actions) {
  if (inputs.online_player_amount > inputs.end_match_alive_player_amount) {
    fields.game_state = GameState::next_match_pending;
    // A start time that already came from the creator stands: every client
    // then starts on the creator's time, not on its own a message later.
    if (fields.new_game_timer == 0) fields.new_game_timer = inputs.tms + inputs.new_game_timer_max;
    actions.next_match_scheduled = true;
    actions.transfer_match_start_timer = inputs.is_creator;
  } else {
    // The match time stands still while players are missing. A start time
    // still held came from a creator who has left since.
    fields.match_start_timer = inputs.tms;
    fields.new_game_timer = 0;
    actions.not_enough_players = true;
  }
}

}  // namespace

MatchStateActions check_game_state(MatchStateFields& fields, const MatchStateInputs& inputs) {
  MatchStateActions actions;
  if (fields.game_state == GameState::running) running_block(fields, inputs, actions);
  if (fields.game_state == GameState::next_match_pending) pending_block(fields, inputs, actions);
  if (fields.game_state == GameState::match_over) over_block(fields, inputs, actions);
  return actions;
}

int calculate_creator_id(std::span<const CreatorCandidate> online_players, int current) {
  const CreatorCandidate* earliest = nullptr;
  for (const CreatorCandidate& player : online_players) {
    if (player.beginning_tms == 0) return current;
    if (!earliest || player.beginning_tms < earliest->beginning_tms ||
        (player.beginning_tms == earliest->beginning_tms && player.id < earliest->id))
      earliest = &player;
  }
  return earliest ? earliest->id : current;
}

LateJoinerActions check_new_player_wait_for_next_match(bool& own_spectator, const LateJoinerInputs& inputs) {
  LateJoinerActions actions;
  if (!inputs.wait_popup_shown || inputs.tms == 0 || inputs.match_start_timer == 0) return actions;
  if (!own_spectator) {
    own_spectator = true;
    actions.became_spectator = true;
  }
  if (inputs.match_start_timer + inputs.new_player_wait_for_next_match_timer >= inputs.tms) {
    own_spectator = false;
    actions.joined_match = true;
  }
  return actions;
}

PingRuleResult ping_limitation(std::deque<int64_t>& ping_array, int64_t ping, int64_t transfertimer_low,
                               int64_t transfertimer_high) {
  ping_array.push_back(ping);
  while (ping_array.size() > ping_array_length) ping_array.pop_front();
  PingRuleResult result;
  result.transfertimer = std::min(std::max(ping - 100, transfertimer_low), transfertimer_high);
  const int64_t average =
      std::accumulate(ping_array.begin(), ping_array.end(), int64_t{0}) / static_cast<int64_t>(ping_array.size());
  result.show_sync_error = average > ping_lock_limit;
  result.leave_room = average > 2 * ping_lock_limit;
  return result;
}

}  // namespace boomgrid::rules
