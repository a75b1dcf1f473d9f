#pragma once
// A MatchHost for a match that plays on its own, with no room connection,
// no account and no screen flow around it: a watched recording, a benchmark.
// Whatever the match would send goes nowhere, it earns nothing, it never
// leaves its screen, and the connection it asks about has no ping and never
// gives up. A host of this kind gives the match its table, clocks, room,
// identity, texts and scene, and overrides anything else it cares about.
#include "client/match/match_host.h"

namespace boomgrid {

class NullMatchHost : public MatchHost {
 public:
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

  void play_sound(std::string_view) override {}
  void pop_error(std::string_view) override {}
  void trace(std::string_view) const override {}
  [[nodiscard]] std::string web_root() const override { return {}; }

  void go_to_match() override {}
  void show_lobby_widgets(bool) override {}
  void exit_button_pressed() override {}
  void return_to_room_setup() override {}
  void return_to_char_details_for_ping() override {}

  void start_score_guard() override {}
  void start_crown_protection() override {}
  [[nodiscard]] double award_kill(double) override { return 0; }
  [[nodiscard]] bool award_crown() override { return false; }
  [[nodiscard]] double match_score() const override { return 0; }
  void add_coin(double) override {}
  void show_system_chat(std::string_view) override {}
  void listen_to_keys(std::function<void(int)>, std::function<void(int)>) override {}
};

}  // namespace boomgrid
