/*
 * Turns the service's form answer into tuning fields and a verdict on whether this application may
 * play. The pairs go into the string table first and the fields are read from there, so a key left
 * by an earlier answer of the same pass still counts. The version check comes last because it
 * needs the minimum just read.
 */
#include "client/web/client_config.h"

#include <algorithm>
#include <cstdlib>

#include "client/web/bonus_drop_table.h"

namespace boomgrid {

// An equal version passes: 4 against 5 is too old, 5 against 5 is not.
bool check_version(double app_version, double app_min_version) { return app_version < app_min_version; }

void ClientConfig::reset_for_setup() {
  client_config.clear();
  bonus_pack_drop_array_processed.clear();
}

double ClientConfig::number(std::string_view key) const {
  auto found = client_config.find(key);
  // Empty text is caught here because strtod would stop at once on the terminator and yield 0.
  if (found == client_config.end() || found->second.empty()) return kUnknown;
  const char* text = found->second.c_str();
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // "15000" is read up to its terminator and counts; "15s" stops at the "s" and gives kUnknown.
  return (end && *end == '\0') ? value : kUnknown;
}

ClientConfigOutcome ClientConfig::client_config_received(const FormFields& answer, double app_version) {
  if (answer.number_or("ok", kUnknown) != 1) return ClientConfigOutcome::unreachable;
  // The announced count is bounded by what the answer holds, so a wrong
  // count cannot make the loop run long; absent pairs are skipped.
  const double announced = answer.number_or("cck_count", 0);
  // The 1e9 cap precedes the cast, as a double too large for size_t must not be converted.
  // Announcing 5 when size() is 3 gives 3.
  const size_t count = announced > 0 ? std::min(static_cast<size_t>(std::min(announced, 1e9)), answer.size()) : 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    auto key = answer.get("cck_" + index);
    if (!key) continue;
    client_config[*key] = answer.value_or("ccv_" + index);
  }
  if (!assign_client_config_variables()) return ClientConfigOutcome::bad_drop_table;
  return check_version(app_version, app_min_version) ? ClientConfigOutcome::locked : ClientConfigOutcome::ready;
}

bool ClientConfig::assign_client_config_variables() {
  sudden_death_block_interval_ms = number("client_sudden_death_block_interval_ms");
  sudden_death_onset_ms = number("client_sudden_death_onset_ms");
  new_player_wait_for_next_match_timer = number("client_new_player_wait_for_next_match_timer");
  light_block_random = number("client_light_block_random");
  transfertimer_low = number("client_transfertimer_low");
  transfertimer_high = number("client_transfertimer_high");
  bomb_exp_time = number("client_bomb_exp_time");
  new_game_timer_max = number("client_new_game_timer_max");
  inactivity_timeout = number("client_inactivity_timeout");
  max_score_gain_limit = number("client_max_score_gain_limit");
  app_min_version = number("client_app_min_version");
  auto drop_table = client_config.find("client_bonus_pack_drop_array");
  if (drop_table == client_config.end()) return false;
  return process_bonus_pack_drop_array(drop_table->second, bonus_pack_drop_array_processed);
}

}  // namespace boomgrid
