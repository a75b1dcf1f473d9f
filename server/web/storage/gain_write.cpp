/*
 * Sends a gain to the database as one function call and turns the word it answers into a
 * GainOutcome.
 */
#include "server/web/storage/gain_write.h"

#include <array>
#include <utility>

namespace boomgrid::web {
namespace {

// Arguments are matched by position, so their order in write_gain must follow the function's
// parameters.
constexpr std::string_view gain_call =
    "SELECT boomgrid_gain($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)";

constexpr std::array<std::pair<std::string_view, GainOutcome>, 5> outcomes = {{
    {"ok", GainOutcome::ok},
    {"ended", GainOutcome::ended},
    {"replay", GainOutcome::replay},
    {"other_player", GainOutcome::other_player},
    {"refused", GainOutcome::refused},
}};

}  // namespace

GainOutcome write_gain(Database& db, const GainWrite& write) {
  // Without a player id, SQL NULL is sent.
  const SqlValue player = write.player_id ? SqlValue(*write.player_id) : SqlValue();
  const SqlRows rows = db.write_statement(
      {gain_call,
       {write.key_digest, write.number, write.now_ms, write.idle_limit_ms, player,
        std::string(write.gain == Gain::coins ? "true" : "false"), write.amount, write.day, write.rule.score_per_match,
        write.rule.coins_per_match, write.rule.match_ms, write.rule.burst_matches}});
  const std::string word = rows.empty() ? std::string() : rows.front().text(0);
  for (const auto& [name, outcome] : outcomes)
    if (word == name) return outcome;
  // No rows or an unknown word ends here. The statement has committed by then, so this exception
  // does not undo its effects.
  throw SqlError("boomgrid_gain answered \"" + word + "\"");
}

}  // namespace boomgrid::web
