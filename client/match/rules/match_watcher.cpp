#include "client/match/rules/match_watcher.h"

#include <charconv>

#include "client/match/rules/map_text.h"
#include "client/match/rules/match_variables.h"
#include "client/match/rules/pending_flames.h"
#include "client/match/rules/recording_lines.h"
#include "common/room_protocol.h"

namespace boomgrid::rules {
namespace {

constexpr int highest_player_id = 9;

std::optional<int64_t> whole_of(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void MatchWatcher::receive(std::string_view line) {
  const int sender = room_line_sender(line);
  for (const auto& [name, value] : room_protocol::read_pairs(line)) {
    // The creator is whoever sends its entries: the server relayed them, and
    // a watcher that joined late cannot tell the creator rule's answer. The
    // room creator's entries (slot lists, the start, kicks) say nothing of
    // the arena; it follows no seating, and they pass to nobody.
    if (!accept_received_pair(name, value, sender, {})) continue;
    deaths_.note_pair(name, value, sender);
    bomb_messages_.note_pair(name, value, sender);
    if (name == player_variable(sender, digest_variable_suffix)) {
      if (const std::optional<DigestPoint> digest = read_digest_point(value)) players_[digest->point][sender] = digest->hex;
      continue;
    }
    table_.insert_or_assign(std::string(name), std::string(value));
  }
}

void MatchWatcher::step(int64_t tms) {
  if (!first_tms_) first_tms_ = tms;
  // The creator's start time: a new match starts with no bombs.
  if (auto start = table_.find("match_start_timer"); start != table_.end() && !start->second.empty()) {
    if (const std::optional<int64_t> value = whole_of(start->second); value && *value != match_start_timer_) {
      match_start_timer_ = *value;
      remove_all_bombs(bombs_);
    }
    start->second.clear();
  }
  DigestStepInputs in;
  in.tms = tms;
  in.match_start_timer = match_start_timer_;
  in.own_entry_tms = *first_tms_;
  in.match_running = match_start_timer_ != 0;
  in.bomb_exp_time = rules_.bomb_exp_time;
  in.sudden_death = rules_.sudden_death;
  if (const std::optional<DigestPoint> digest = digests_.step(in, grid_, bombs_, deaths_)) own_[digest->point] = digest->hex;
  // The map, as convert_map_info takes it.
  if (table_["convert_map_info_trigger"] == "1" && !table_["maparr"].empty()) {
    table_["convert_map_info_trigger"] = "0";
    if (std::optional<BlockGrid> received = read_map_text(table_["maparr"])) {
      if (table_["overwrite_map"] != "1") {
        keep_blocks_awaiting_flames(*received, grid_, bombs_.bombs);
        keep_cleared_cells(*received, grid_);
      }
      grid_ = *received;
    }
    table_["overwrite_map"] = "0";
    table_["maparr"].clear();
  }
  // The bombs that arrived, each from its own message, as each player's
  // listen_for_bomb takes them.
  for (int id = 1; id <= highest_player_id; ++id)
    for (const std::optional<Bomb>& bomb : bomb_messages_.take(id))
      if (bomb) create_bomb(bombs_, *bomb, rules_.bomb_exp_time);
  for (auto entry = table_.lower_bound("trap"); entry != table_.end() && entry->first.starts_with("trap"); ++entry) {
    const std::string_view name = entry->first;
    if (!name.ends_with("triggered") || entry->second != "1") continue;
    bombs_.trigger_trap(name.substr(4, name.size() - 4 - 9));
    entry->second.clear();
  }
  OwnPlayerState nobody;
  (void)run_bombs(bombs_, grid_, tms, nobody, nullptr);
}

}  // namespace boomgrid::rules
