#include "client/replay/match_replay_view.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "client/match/rules/match_digest.h"
#include "client/match/rules/match_variables.h"
#include "client/match/wire_values.h"
#include "client/replay/replay_banner.h"
#include "common/room_protocol.h"

namespace boomgrid::replay {
namespace {

constexpr std::string_view scene_name = "replay_scene";
// What belongs to a player of the match: its controls, its ping, its score
// and power-ups, its wait for the next match. A watcher has none of them.
constexpr std::string_view players_own[] = {"gui_joystick",      "gui_drop_bomb",        "gui_drop_trap",
                                            "gui_chat_button",   "current_ping_text",    "match_score_details",
                                            "gui_powerup_icons_holder", "gui_please_wait_for_next_match"};

bool starts_a_match(std::string_view line) {
  return room_protocol::last_value(line, "start_the_game") || room_protocol::last_value(line, "match_start_timer");
}

}  // namespace

std::optional<size_t> room_runs_down_at(const std::vector<rules::RecordedLine>& lines) {
  std::set<int> present;
  std::optional<size_t> parted;
  for (size_t i = 0; i < lines.size(); ++i) {
    const rules::RecordedLine& line = lines[i];
    if (line.kind == rules::RecordedLine::Kind::arrival) {
      present.insert(line.slot);
      if (present.size() >= players_for_a_match) parted.reset();
    } else if (line.kind == rules::RecordedLine::Kind::departure) {
      const bool held_a_match = present.size() >= players_for_a_match;
      present.erase(line.slot);
      if (held_a_match && present.size() < players_for_a_match) parted = i;
    }
  }
  return parted;
}

int free_watcher_id(const std::vector<rules::RecordedLine>& lines) {
  std::set<int> used;
  for (const rules::RecordedLine& line : lines)
    used.insert(line.kind == rules::RecordedLine::Kind::room_line ? rules::room_line_sender(line.line) : line.slot);
  for (int id = max_player_id; id >= 1; --id)
    if (!used.contains(id)) return id;
  return 0;
}

MatchReplayView::MatchReplayView(Stage& stage, const SymbolLibrary& symbols, const ReplayContent& content,
                                 const Clock& clock, Audio* audio, Trace trace)
    : stage_(stage), clock_(clock), host_(symbols, content, audio, std::move(trace)) {
  host_.on_exit = [this] {
    if (on_leave) on_leave();
  };
}

MatchReplayView::~MatchReplayView() {
  if (match_) match_->leave_room();
  if (scene_) scene_->remove_from_parent();
  stage_.on_key_down = nullptr;
}

std::optional<std::string> MatchReplayView::open(std::string recording) {
  recording_ = std::move(recording);
  lines_ = rules::read_recording_lines(recording_);
  // The room emptying after its last message is not shown: the last
  // picture is the match as its players left it.
  const auto last_room_line = std::find_if(lines_.rbegin(), lines_.rend(), [](const rules::RecordedLine& line) {
    return line.kind == rules::RecordedLine::Kind::room_line;
  });
  if (last_room_line == lines_.rend()) return "the recording holds no room line";
  lines_.erase(last_room_line.base(), lines_.end());
  first_ms_ = lines_.front().ms;
  // As the digest-only replay: the last point's digest is finished by then.
  end_ms_ = lines_.back().ms + rules::digest_settle_ms + rules::match_step_ms;
  // Nor is the room running down: from the departure that leaves a single
  // player for good, a player's game waits for others ("not enough
  // players", the match time held at its start). The watcher keeps the
  // match as it stood with its last two players instead.
  if (const std::optional<size_t> last_pair_parted = room_runs_down_at(lines_)) {
    end_ms_ = std::min(end_ms_, lines_[*last_pair_parted].ms - 1);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*last_pair_parted), lines_.end());
  }

  const std::optional<rules::RecordedRoom> room = rules::read_recorded_room(recording_);
  host_.shown_room.name = room && !room->name.empty() ? room->name : host_.lang("replay");
  host_.shown_room.player_limit = room && room->player_limit > 0 ? room->player_limit : 4;
  host_.shown_room.map_id = room ? room->map_id : 0;
  host_.watcher_plid = free_watcher_id(lines_);
  if (host_.watcher_plid == 0) return "the recording leaves no player id for a watcher";

  match_ = std::make_unique<Match>(host_);
  match_->reset_match_state();
  enter_match();
  re_anchor();
  return std::nullopt;
}

// A player's game enters the match screen when the creator's start signal
// arrives; so does the watcher. What came before (the room filling, the
// players' details, the first map with the signal) only fills its table.
void MatchReplayView::enter_match() {
  const auto start = std::find_if(lines_.begin(), lines_.end(), [](const rules::RecordedLine& line) {
    return line.kind == rules::RecordedLine::Kind::room_line && starts_a_match(line.line);
  });
  const int64_t entry_ms = start != lines_.end() ? start->ms : first_ms_;
  for (; next_line_ < lines_.size() && lines_[next_line_].ms <= entry_ms; ++next_line_) deliver(lines_[next_line_]);
  entry_ms_ = entry_ms;
  next_step_ = entry_ms;
  host_.set_recorded_now(entry_ms);
  set_table(host_.table(), "tms", static_cast<double>(entry_ms));
  host_.match_entered = true;
  set_up_screen();
}

void MatchReplayView::set_up_screen() {
  scene_ = std::make_shared<DisplayObject>(std::string(scene_name));
  stage_.root().add_child(scene_);
  host_.shown_scene = scene_.get();
  match_->match_entry(true);
  // The replay steps the match itself, one step per recorded 50 ms, instead
  // of the panel's frame step on the local clock.
  if (DisplayObject* panel = match_->match_panel()) {
    panel->clear_enter_frame();
    for (std::string_view name : players_own)
      if (DisplayObject* control = panel->find(name)) control->visible = false;
  }
  scene_->add_child(make_replay_banner());
  stage_.on_key_down = [this](const KeyEvent& key) { on_key(key.code); };
  update_banner();
}

void MatchReplayView::on_key(int code) {
  if (code == keycode::back || code == keycode::escape) {
    if (on_leave) on_leave();
  } else if (code == keycode::space) {
    set_paused(!paused_);
  } else if (code == keycode::up || code == keycode::right) {
    set_speed(speed_ * 2);
  } else if (code == keycode::down || code == keycode::left) {
    set_speed(speed_ / 2);
  }
}

void MatchReplayView::re_anchor() {
  anchor_clock_ms_ = clock_.now_ms();
  anchor_recorded_ms_ = position();
}

void MatchReplayView::set_speed(double speed) {
  re_anchor();
  speed_ = std::clamp(speed, lowest_replay_speed, highest_replay_speed);
  update_banner();
}

void MatchReplayView::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  re_anchor();
  update_banner();
}

void MatchReplayView::on_frame() {
  if (!match_ || paused_ || finished()) return;
  const double elapsed = static_cast<double>(clock_.now_ms() - anchor_clock_ms_) * speed_;
  run_to(anchor_recorded_ms_ + static_cast<int64_t>(elapsed));
}

void MatchReplayView::run_to(int64_t recorded_ms) {
  if (!match_) return;
  const bool was_finished = finished();
  while (!finished() && next_step_ <= recorded_ms) step();
  if (finished() != was_finished || !finished()) update_banner();
}

// One step as a player's game takes it: the lines that arrived since the
// last one, then the match's loop once, then the stage's looks and effects.
void MatchReplayView::step() {
  for (; next_line_ < lines_.size() && lines_[next_line_].ms <= next_step_; ++next_line_) deliver(lines_[next_line_]);
  host_.set_recorded_now(next_step_);
  match_->EnterFrame();
  stage_.tick();
  next_step_ += rules::match_step_ms;
}

void MatchReplayView::deliver(const rules::RecordedLine& line) {
  switch (line.kind) {
    case rules::RecordedLine::Kind::arrival:
      // Names are not recorded: a player is shown by its slot.
      match_->add_player(line.slot, host_.lang("replay_player") + " " + std::to_string(line.slot));
      break;
    case rules::RecordedLine::Kind::departure:
      match_->remove_player(line.slot);
      break;
    case rules::RecordedLine::Kind::room_line:
      receive_room_line(line.line);
      break;
  }
}

// As the game's connection takes a room-wide message: each pair checked
// against the match variables (sender, creator, type and range) before it
// enters the table, and shown to the match's death stamps.
void MatchReplayView::receive_room_line(std::string_view line) {
  const int sender = rules::room_line_sender(line);
  SharedTable& table = host_.table();
  for (const auto& [name, value] : room_protocol::read_pairs(line)) {
    // On the room wait screen the match's creator is not known yet. The
    // watcher follows no seating, so the room creator's entries (slot lists,
    // the start, kicks) pass to nobody: it enters the match by the start's
    // line itself and has no rows to fill.
    const rules::Creators creators{host_.match_entered ? match_->fields.room_creator_id : 0, 0};
    if (!rules::accept_received_pair(name, value, sender, creators)) continue;
    match_->note_match_pair(name, value, sender);
    table.insert_or_assign(std::string(name), std::string(value));
  }
}

void MatchReplayView::update_banner() {
  if (!scene_) return;
  ReplayBannerState state;
  state.speed = speed_;
  state.paused = paused_;
  state.finished = finished();
  state.elapsed_ms = std::max<int64_t>(0, position() - entry_ms_);
  state.digest = match_ ? match_->last_match_digest() : std::string();
  show_replay_banner(*scene_, host_, state);
}

}  // namespace boomgrid::replay
