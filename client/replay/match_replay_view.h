#pragma once
// A recorded match shown as a watching client sees it: the match screen of
// the game itself (client/match) runs on a ReplayMatchHost, fed the recorded
// lines at their times and stepped every 50 ms of the recorded clock, so the
// arena, the figures, bombs, flames, packs, falling blocks and the timer are
// the ones a player's game draws. Paced on the game's clock (real, or the
// manual one of a test), at a speed the watcher may change; or run through
// at once. One stage tick goes with each step, as in the game, where a frame
// of 50 ms runs one step: the effects' own looks keep time with the match at
// any speed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/match/match.h"
#include "client/match/rules/recording_lines.h"
#include "client/platform/clock.h"
#include "client/platform/display/stage.h"
#include "client/replay/replay_match_host.h"

namespace boomgrid::replay {

inline constexpr double lowest_replay_speed = 0.25;
inline constexpr double highest_replay_speed = 16;

class MatchReplayView {
 public:
  MatchReplayView(Stage& stage, const SymbolLibrary& symbols, const ReplayContent& content, const Clock& clock,
                  Audio* audio, Trace trace);
  ~MatchReplayView();
  MatchReplayView(const MatchReplayView&) = delete;
  MatchReplayView& operator=(const MatchReplayView&) = delete;

  // Takes a recording (the view keeps its own copy) and shows its match
  // screen from the creator's start signal on; what came before it (the
  // room filling, the players' details) is taken at once. An error when the
  // recording holds no room-wide line.
  [[nodiscard]] std::optional<std::string> open(std::string recording);

  // One display frame: the steps due on the clock at the current speed.
  void on_frame();
  // Every step up to `recorded_ms` at once, whatever the clock says.
  void run_to(int64_t recorded_ms);
  void run_to_end() { run_to(end_ms_); }

  void set_speed(double speed);  // recorded ms per ms of the clock, clamped to the bounds above
  [[nodiscard]] double speed() const { return speed_; }
  void set_paused(bool paused);
  [[nodiscard]] bool paused() const { return paused_; }

  // The recorded clock of the last step run; the match screen's entry (the
  // first step) and the last step.
  [[nodiscard]] int64_t position() const { return next_step_ - rules::match_step_ms; }
  [[nodiscard]] int64_t start_ms() const { return entry_ms_; }
  [[nodiscard]] int64_t end_ms() const { return end_ms_; }
  [[nodiscard]] bool finished() const { return next_step_ > end_ms_; }

  // The watcher's own match (its grid, bombs, figures and digests).
  [[nodiscard]] const Match& match() const { return *match_; }
  [[nodiscard]] int watcher_plid() const { return host_.watcher_plid; }

  // The watcher asked to leave (the back key, the match's exit button).
  std::function<void()> on_leave;

 private:
  void enter_match();
  void step();
  void deliver(const rules::RecordedLine& line);
  void receive_room_line(std::string_view line);
  void set_up_screen();
  void update_banner();
  void on_key(int code);
  void re_anchor();

  Stage& stage_;
  const Clock& clock_;
  ReplayMatchHost host_;
  std::unique_ptr<Match> match_;
  DisplayPtr scene_;
  std::string recording_;
  std::vector<rules::RecordedLine> lines_;
  size_t next_line_ = 0;
  int64_t first_ms_ = 0;  // the recording's first line
  int64_t entry_ms_ = 0;  // the match screen's entry
  int64_t end_ms_ = 0;
  int64_t next_step_ = 0;  // recorded ms of the next step
  double speed_ = 1;
  bool paused_ = false;
  int64_t anchor_clock_ms_ = 0;     // the clock when pacing last started or changed
  int64_t anchor_recorded_ms_ = 0;  // the last step run then
};

// The departure from which the room never again holds the two players a
// match needs, if it comes to that while holding them.
inline constexpr size_t players_for_a_match = 2;
[[nodiscard]] std::optional<size_t> room_runs_down_at(const std::vector<rules::RecordedLine>& lines);

// A player id that no player of the recording used (1..9, highest first),
// for the watcher; 0 when every id was taken.
[[nodiscard]] int free_watcher_id(const std::vector<rules::RecordedLine>& lines);

}  // namespace boomgrid::replay
