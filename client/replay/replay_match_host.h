#pragma once
// The MatchHost of a watching client: the match of a recording runs on it as
// on a player's game, but its table is filled from the recorded lines, its
// clock is the recorded clock, and whatever the match would send goes
// nowhere. The watcher has a player id of its own that no recorded player
// used, and no figure: nothing in the arena can hit it, and it never becomes
// the creator (only players with a figure are candidates).
#include <functional>

#include "client/match/match_host.h"
#include "client/platform/audio.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/trace.h"
#include "client/replay/replay_content.h"

namespace boomgrid::replay {

class ReplayMatchHost final : public MatchHost {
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
  [[nodiscard]] bool game_active() const override { return true; }
  void set_game_active(bool) override {}

  void send_room_variables(std::string_view) override {}
  void send_whisper(std::string_view, int) override {}
  void send_chat(std::string_view) override {}
  [[nodiscard]] bool chat_pending() const override { return false; }
  void ask_ping() override {}
  [[nodiscard]] double current_ping() const override { return 0; }
  bool take_ping_update() override { return false; }
  void close_connection() override {}
  void wire_chat_bar() override {}
  void run_chat_bar() override {}
  void trigger_chat_bar() override {}

  [[nodiscard]] std::string lang(std::string_view key) const override;
  void play_sound(std::string_view sound) override;
  void pop_error(std::string_view text) override { trace(text); }
  void trace(std::string_view line) const override { trace_line(trace_, line); }

  DisplayObject* scene() override { return shown_scene; }
  [[nodiscard]] DisplayPtr create_symbol(std::string_view symbol, std::string instance_name) const override {
    return symbols_.create(symbol, std::move(instance_name));
  }
  // Flags on name tags come from the web root; a recording names none.
  [[nodiscard]] std::string web_root() const override { return {}; }

  [[nodiscard]] bool on_room_wait() const override { return !match_entered; }
  [[nodiscard]] bool on_match() const override { return match_entered; }
  void go_to_match() override {}
  void show_lobby_widgets(bool) override {}
  void exit_button_pressed() override { leave(); }
  void return_to_room_setup() override { leave(); }
  void return_to_char_details_for_ping() override {}
  // A watcher earns nothing.
  void start_score_guard() override {}
  void start_crown_protection() override {}
  double award_kill(double) override { return 0; }
  bool award_crown() override { return false; }
  [[nodiscard]] double match_score() const override { return 0; }
  void add_coin(double) override {}
  void show_system_chat(std::string_view) override {}
  void listen_to_keys(std::function<void(int)> down, std::function<void(int)> up) override;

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
