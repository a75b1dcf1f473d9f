/*
 * Fills the watcher's texts and tuning from two JSON files in the assets folder. Texts load first,
 * then the configuration, and the first file that cannot be read ends the load with an error
 * naming it. Single entries are treated more gently: one that is missing or of the wrong type is
 * passed over.
 */
#include "client/replay/replay_content.h"

#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

namespace boomgrid::replay {
namespace {

std::optional<nlohmann::json> read_json(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // With exceptions off, bad JSON comes back as a discarded value, so it ends in nullopt just as a
  // missing file does.
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

void take_number(const nlohmann::json& config, const char* key, double& into) {
  const auto found = config.find(key);
  // Without a number under the key, the tuning keeps the value it had.
  if (found != config.end() && found->is_number()) into = found->get<double>();
}

}  // namespace

std::optional<std::string> load_replay_content(const std::filesystem::path& assets_dir, ReplayContent& into) {
  const std::filesystem::path texts_file = assets_dir / "lang" / "English.json";
  const std::optional<nlohmann::json> texts = read_json(texts_file);
  if (!texts) return "cannot read " + texts_file.string();
  for (const auto& [key, value] : texts->items())
    if (value.is_string()) into.texts.insert_or_assign(key, value.get<std::string>());

  const std::filesystem::path config_file = assets_dir / "content" / "client_config.json";
  const std::optional<nlohmann::json> config = read_json(config_file);
  // The texts are already stored by now, so a caller that gets this error holds a partly filled
  // `into`.
  if (!config) return "cannot read " + config_file.string();
  MatchTuning& tuning = into.tuning;
  take_number(*config, "client_bomb_exp_time", tuning.bomb_exp_time);
  take_number(*config, "client_new_game_timer_max", tuning.new_game_timer_max);
  take_number(*config, "client_new_player_wait_for_next_match_timer", tuning.new_player_wait_for_next_match_timer);
  take_number(*config, "client_sudden_death_onset_ms", tuning.sudden_death_onset_ms);
  take_number(*config, "client_sudden_death_block_interval_ms", tuning.sudden_death_block_interval_ms);
  take_number(*config, "client_light_block_random", tuning.light_block_random);
  // A watcher gives no input and sends nothing: it must never time out.
  tuning.inactivity_timeout = static_cast<double>(std::numeric_limits<int32_t>::max()) * 1000;
  return std::nullopt;
}

}  // namespace boomgrid::replay
