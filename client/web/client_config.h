#pragma once
// The client configuration: named values with which the web service tunes
// the match without a new release, and the lowest application version that
// may still play. The client has no defaults of its own: a field whose key
// has not arrived holds not-a-number, so every comparison with it fails.
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/form_fields.h"

namespace boomgrid {

// Shown when the configuration cannot be had; the loading overlay stays.
inline constexpr std::string_view kClientConfigUnreachableText =
    "Couldn't reach server. Please restart the game and try again. If this keeps happening, there may be a "
    "maintenance and we will fix it asap.";

enum class ClientConfigOutcome {
  unreachable,     // no usable answer: popup, overlay stays, fields keep their values
  bad_drop_table,  // the drop table is missing or invalid: handling ends before the version check
  ready,           // fields set, version fine: hide the overlay
  locked,          // fields set, this application is too old: show the lock, hide the overlay
};

// True when `app_version` is below the configured minimum. An unknown minimum
// never locks.
[[nodiscard]] bool check_version(double app_version, double app_min_version);

struct ClientConfig {
  static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

  // Every key of the answers of this setup pass, known to the game or not.
  std::map<std::string, std::string, std::less<>> client_config;

  // Fields set from the keys; kept across setup passes, overwritten by each
  // answer (not-a-number again when an answer lacks the key).
  double sudden_death_block_interval_ms = kUnknown;
  double sudden_death_onset_ms = kUnknown;
  double new_player_wait_for_next_match_timer = kUnknown;
  double light_block_random = kUnknown;
  double transfertimer_low = kUnknown;
  double transfertimer_high = kUnknown;
  double bomb_exp_time = kUnknown;
  double new_game_timer_max = kUnknown;
  double inactivity_timeout = kUnknown;
  double max_score_gain_limit = kUnknown;
  double app_min_version = kUnknown;
  // Bonus types to draw from, one element per unit of weight. Emptied each
  // setup pass; every answer appends its expansion.
  std::vector<int> bonus_pack_drop_array_processed;

  // setup: the table and the drop list start empty; the fields stay.
  void reset_for_setup();

  // The answer of get_client_config, in order: the table, the fields and the
  // drop table, then the version check against `app_version`.
  [[nodiscard]] ClientConfigOutcome client_config_received(const FormFields& answer, double app_version);

  // Copies the known keys of the table into their fields and appends the
  // drop table's expansion; false when the drop table is missing or invalid
  // (the fields are set all the same).
  [[nodiscard]] bool assign_client_config_variables();

  // The key's value read as a number; not-a-number when absent or not a number.
  [[nodiscard]] double number(std::string_view key) const;
};

}  // namespace boomgrid
