#pragma once
// The MatchHost of a watching client: the match of a recording runs on it as
// on a player's game, but its table is filled from the recorded lines, its
// clock is the recorded clock, whatever the match would send goes nowhere,
// and it earns nothing. The match's keys are not listened to: a watcher's
// keys steer the replay instead (pause, speed, leaving). The watcher has a
// player id of its own that no recorded player used, and no figure: nothing
// in the arena can hit it, and it never becomes the creator (only players
// with a figure are candidates).
#include <functional>

#include "client/match/null_match_host.h"
#include "client/platform/audio.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/trace.h"
#include "client/replay/replay_content.h"

namespace boomgrid::replay {

class ReplayMatchHost final : public NullMatchHost {
 public:
  ReplayMatchHost(const SymbolLibrary& symbols, const ReplayContent& content, Audio* audio, Trace trace)
      : symbols_(symbols), content_(content), audio_(audio), trace_(std::move(trace)) {}

  // Set by the replay before the match starts.
  MatchRoom shown_room;
  int watcher_plid = 0;
  DisplayObject* shown_scene = nullptr;
  bool match_entered = false;  // before it, the watcher is on the room wait screen as a joiner would be
  std::function<void()> on_exit;                    // the exit button and the back key
  void set_recorded_now(int64_t ms) { now_ = ms; }  // the recorded clock of the step being run

  SharedTable& table() override { return table_; }
  [[nodiscard]] int64_t now_ms() const override { return now_; }
  // The watcher generates no map: no draw needs to match anyone's.
  double random_fraction() override { return 0.5; }

  [[nodiscard]] MatchRoom room() const override { return shown_room; }
  [[nodiscard]] MatchIdentity identity() const override;
  // Nobody: the watcher is never the room's creator on the room wait screen.
  [[nodiscard]] int room_creator() const override { return 0; }
  [[nodiscard]] MatchTuning tuning() const override { return content_.tuning; }

  [[nodiscard]] std::string lang(std::string_view key) const override;
  void play_sound(std::string_view sound) override;
  void pop_error(std::string_view text) override { trace(text); }
  void trace(std::string_view line) const override { trace_line(trace_, line); }

  DisplayObject* scene() override { return shown_scene; }
  [[nodiscard]] DisplayPtr create_symbol(std::string_view symbol, std::string instance_name) const override {
    return symbols_.create(symbol, std::move(instance_name));
  }

  [[nodiscard]] bool on_room_wait() const override { return !match_entered; }
  [[nodiscard]] bool on_match() const override { return match_entered; }
  void exit_button_pressed() override { leave(); }
  void return_to_room_setup() override { leave(); }

 private:
  void leave() {
    if (on_exit) on_exit();
  }

  const SymbolLibrary& symbols_;
  const ReplayContent& content_;
  Audio* audio_;  // null: silent
  Trace trace_;
  SharedTable table_;
  int64_t now_ = 0;
};

}  // namespace boomgrid::replay
