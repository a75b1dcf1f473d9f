// The web account's fields under their names for the automation's `get` and
// `expect`. The getters read the live fields of GameRoot, which never moves,
// so registering once per start screen entry is enough; a later registration
// of a name replaces the earlier one.
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

std::string joined(const std::vector<int>& values) {
  std::string out;
  for (int value : values) out += (out.empty() ? "" : ",") + std::to_string(value);
  return out;
}

}  // namespace

void GameRoot::register_web_fields() {
  FieldRegistry& f = fields_;
  const ClientConfig& c = run.client_config;
  const std::pair<const char*, const double*> config_fields[] = {
      {"sudden_death_block_interval_ms", &c.sudden_death_block_interval_ms},
      {"sudden_death_onset_ms", &c.sudden_death_onset_ms},
      {"new_player_wait_for_next_match_timer", &c.new_player_wait_for_next_match_timer},
      {"light_block_random", &c.light_block_random},
      {"transfertimer_low", &c.transfertimer_low},
      {"transfertimer_high", &c.transfertimer_high},
      {"bomb_exp_time", &c.bomb_exp_time},
      {"new_game_timer_max", &c.new_game_timer_max},
      {"inactivity_timeout", &c.inactivity_timeout},
      {"max_score_gain_limit", &c.max_score_gain_limit},
      {"app_min_version", &c.app_min_version},
  };
  // A key that has not arrived prints as NaN.
  for (const auto& [name, field] : config_fields) f.add(name, [field] { return printable(*field); });
  f.add("bonus_pack_drop_array_processed", [this] { return joined(run.client_config.bonus_pack_drop_array_processed); });
  f.add("client_config_count", [this] { return printable(static_cast<int64_t>(run.client_config.client_config.size())); });
  f.add("session_queue", [this] { return account.api ? printable(static_cast<int64_t>(account.api->session_queue())) : std::string(); });
  f.add("session_error", [this] { return account.api ? account.api->session_error() : std::string(); });
  f.add_field("login_shown_kind", account.login_shown_kind);
  f.add_field("login_key_down_enabled", account.login_key_down_enabled);
  f.add("stage_focus", [this] {
    const TextField* field = stage().focus();
    return field != nullptr ? field->name : std::string();
  });
}

}  // namespace boomgrid
