#include "client/match/rules/match_digest.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "common/digest.h"

namespace boomgrid::rules {
namespace {

// Every message ends with pl<N>alivetms = the sender's clock + this.
constexpr int64_t alive_stamp_offset = 30000;

bool due_to_explode(const Bomb& bomb, int64_t point) { return bomb.armed() && point > bomb.exp_tms; }

// The player id of "pl<N><suffix>", 0 when `name` is not that.
int player_of(std::string_view name, std::string_view suffix) {
  if (name.size() != 3 + suffix.size() || !name.starts_with("pl") || !name.ends_with(suffix)) return 0;
  const char digit = name[2];
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

std::optional<int64_t> whole_of(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value != value) return std::nullopt;
  return static_cast<int64_t>(value);
}

void append_number(std::string& text, int64_t number) {
  text += std::to_string(number);
  text += ',';
}

}  // namespace

ArenaAtPoint arena_at_point(const BlockGrid& grid, const BombField& field, int64_t point, int64_t bomb_exp_time,
                            const SuddenDeathSchedule& sudden_death) {
  ArenaAtPoint at{grid, {}};
  // The creator's step drops a block before its bombs run, so a block due
  // before the point lies there when the bombs due before it explode; the
  // ones due in the margin after it fall once they have.
  const std::vector<Tile> falling = sudden_death_tiles_fallen_by(point + digest_falling_margin_ms,
                                                                 sudden_death.match_start_timer, sudden_death.timing);
  const size_t due_by_point =
      sudden_death_tiles_fallen_by(point, sudden_death.match_start_timer, sudden_death.timing).size();
  for (size_t n = 0; n < due_by_point; ++n) cell(at.grid, falling[n]) = sudden_death_block_id;
  BombField copy = field;
  OwnPlayerState nobody;
  // Each pass explodes at least the due bombs it meets; a flame's chain may
  // leave one for the next pass, never more passes than bombs.
  for (size_t pass = 0; pass <= field.bombs.size(); ++pass) {
    if (std::none_of(copy.bombs.begin(), copy.bombs.end(), [&](const Bomb& b) { return due_to_explode(b, point); }))
      break;
    (void)run_bombs(copy, at.grid, point, nobody, nullptr);
  }
  for (size_t n = due_by_point; n < falling.size(); ++n) cell(at.grid, falling[n]) = sudden_death_block_id;
  for (const Bomb& bomb : copy.bombs) {
    if (bomb.is_trap() || !bomb.armed()) continue;
    if (bomb.exp_tms - bomb_exp_time > point - digest_recent_bomb_ms) continue;
    at.bombs.push_back(bomb);
  }
  return at;
}

std::string match_digest(const BlockGrid& grid, std::span<const Bomb> bombs, std::span<const int> dead) {
  std::string text = "grid:";
  for (const BlockRow& row : grid)
    for (int code : row) append_number(text, code);
  std::vector<std::tuple<int64_t, int, int, int, int>> lying;
  for (const Bomb& bomb : bombs) lying.emplace_back(bomb.exp_tms, bomb.player_id, bomb.tile.x, bomb.tile.y, bomb.exp_size);
  std::sort(lying.begin(), lying.end());
  text += "bombs:";
  for (const auto& [exp_tms, owner, x, y, reach] : lying) {
    for (int64_t n : {static_cast<int64_t>(owner), static_cast<int64_t>(x), static_cast<int64_t>(y),
                      static_cast<int64_t>(reach), exp_tms})
      append_number(text, n);
    text += ';';
  }
  std::vector<int> ids(dead.begin(), dead.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  text += "dead:";
  for (int id : ids) append_number(text, id);
  return sha1_hex(text).substr(0, digest_hex_length);
}

void DeathStamps::note_pair(std::string_view name, std::string_view value, int sender) {
  if (sender < 1 || static_cast<size_t>(sender) >= ids) return;
  const auto index = static_cast<size_t>(sender);
  if (player_of(name, "dead") == sender) {
    // Death is announced once by a change to 1 and repeated with the
    // details; only the first announcement of a death is its moment. The
    // change back to 0 at the next match ends it.
    if (value == "1") {
      awaiting_stamp_[index] = !stamp_[index].has_value();
    } else if (value == "0") {
      awaiting_stamp_[index] = false;
      stamp_[index].reset();
    }
    return;
  }
  if (awaiting_stamp_[index] && player_of(name, "alivetms") == sender) {
    awaiting_stamp_[index] = false;
    if (const std::optional<int64_t> alive = whole_of(value)) stamp_[index] = *alive - alive_stamp_offset;
  }
}

std::vector<int> DeathStamps::dead_between(int64_t from, int64_t to) const {
  std::vector<int> dead;
  for (size_t id = 1; id < ids; ++id)
    if (stamp_[id] && *stamp_[id] >= from && *stamp_[id] <= to) dead.push_back(static_cast<int>(id));
  return dead;
}

std::optional<int64_t> DeathStamps::stamp_of(int id) const {
  if (id < 1 || static_cast<size_t>(id) >= ids) return std::nullopt;
  return stamp_[static_cast<size_t>(id)];
}

void DeathStamps::forget(int id) {
  if (id < 1 || static_cast<size_t>(id) >= ids) return;
  awaiting_stamp_[static_cast<size_t>(id)] = false;
  stamp_[static_cast<size_t>(id)].reset();
}

std::optional<DigestPoint> DigestPoints::step(const DigestStepInputs& in, const BlockGrid& grid,
                                              const BombField& field, const DeathStamps& deaths) {
  if (in.match_start_timer != match_start_timer_) {
    // A new match (or the creator's start arriving): its points start over.
    match_start_timer_ = in.match_start_timer;
    done_up_to_ = in.match_start_timer;
    pending_.reset();
  }
  std::optional<DigestPoint> finished;
  if (pending_ && in.tms >= pending_->point + digest_settle_ms) {
    const std::vector<int> dead = deaths.dead_between(pending_->match_start_timer, pending_->point);
    finished = DigestPoint{pending_->point, match_digest(pending_->arena.grid, pending_->arena.bombs, dead)};
    last_ = finished;
    ++made_;
    pending_.reset();
  }
  if (!in.match_running || in.match_start_timer == 0 || in.tms == 0 || in.tms < done_up_to_ + digest_point_interval_ms)
    return finished;
  // The latest point this step has reached; points passed while the match
  // was not running, or long before this step (a stalled client), are not
  // taken: the state has already gone past them.
  const int64_t point =
      in.match_start_timer + (in.tms - in.match_start_timer) / digest_point_interval_ms * digest_point_interval_ms;
  done_up_to_ = point;
  constexpr int64_t late_step_limit_ms = 200;
  if (in.tms - point > late_step_limit_ms || point < in.own_entry_tms + digest_entry_margin_ms || pending_)
    return finished;
  pending_ = Pending{point, in.match_start_timer, arena_at_point(grid, field, point, in.bomb_exp_time,
                                                                  {in.match_start_timer, in.sudden_death})};
  return finished;
}

}  // namespace boomgrid::rules
