// The match digest on this client: at each agreed point the rules take the
// digest of the grid, the bombs and the deaths, and the next message carries
// it as the own pl<N>digest (client/match/rules/match_digest.h has the why
// of the points).
#include "client/match/match.h"
#include "client/match/rules/match_variables.h"
#include "client/match/wire_values.h"

namespace boomgrid {
namespace {

int64_t whole(double value) { return value == value ? static_cast<int64_t>(value) : 0; }

}  // namespace

void Match::digest_step() {
  const SharedTable& table = host_.table();
  const int plid = host_.identity().plid;
  rules::DigestStepInputs in;
  in.tms = whole(table_number(table, "tms"));
  in.match_start_timer = fields.state.match_start_timer;
  in.own_entry_tms = whole(table_number(table, pl(plid, "beginning_tms")));
  in.match_running = fields.state.game_state == rules::GameState::running;
  in.bomb_exp_time = whole(host_.tuning().bomb_exp_time);
  in.sudden_death = sudden_death_timing();
  const std::optional<DigestPoint> digest =
      fields.digest_points.step(in, fields.block_array, fields.combat.bomb_field, fields.death_stamps);
  if (!digest) return;
  fields.queue.digest_transfer_data =
      rules::wire_pair(rules::player_variable(plid, digest_variable_suffix), digest_point_value(*digest));
}

void Match::note_match_pair(std::string_view name, std::string_view value, int sender) {
  fields.death_stamps.note_pair(name, value, sender);
  // The own bombs are created when dropped; only the others' come by message.
  if (sender != host_.identity().plid) fields.bomb_messages.note_pair(name, value, sender);
}

std::string Match::last_match_digest() const {
  const std::optional<DigestPoint>& last = fields.digest_points.last();
  return last ? last->hex : std::string("<none>");
}

void Match::change_grid_behind_its_back() {
  for (rules::BlockRow& row : fields.block_array)
    for (int& code : row)
      if (code == rules::heavy_block) {
        code = rules::empty_block;
        return;
      }
}

}  // namespace boomgrid
