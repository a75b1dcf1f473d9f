#pragma once
// A computer player on its own GameRoot: it goes through the screens as a
// guest (skips the opening, picks English on a first run, plays as a guest
// with the first character), takes a quick game or the room it is told to
// join, and plays match after match. It touches the controls and presses
// the keys a player has, fed into its game's stage; it never writes the
// game's state. Several run on one loop, each on its own GameRoot.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "client/bot/bot_brain.h"

namespace boomgrid {
class GameRoot;
class DisplayObject;
}

namespace boomgrid::bot {

struct BotPlayerOptions {
  int skill = 2;
  uint64_t seed = 1;
  // The room to join by name; empty for a quick game. Asked on every visit
  // of the room list, so a companion can follow the room its person is in.
  std::function<std::string()> room_name;
  // Create the named room when the list does not show it.
  bool create_missing_room = true;
  // A companion: while `room_name` gives no name it waits on the character
  // screen instead of taking a quick game.
  bool only_named_rooms = false;
  // Start the match as the room's creator once another player is in the
  // room and it has waited this long; never when unset (the person starts).
  std::optional<int64_t> start_as_creator_after_ms = 3000;
  // ... and once this many players are in the room.
  int start_with_players = 2;
};

class BotPlayer {
 public:
  BotPlayer(GameRoot& game, BotPlayerOptions options);
  BotPlayer(const BotPlayer&) = delete;
  BotPlayer& operator=(const BotPlayer&) = delete;

  // One frame of the game: the next touch on a menu, or the match's keys.
  // Run it after the game's own frame.
  void on_frame();

  [[nodiscard]] const BotIntent& last_intent() const { return last_intent_; }
  [[nodiscard]] const BotBrain& brain() const { return brain_; }
  [[nodiscard]] GameRoot& game() { return game_; }

  // Key codes the bot presses: the arrows, space (bomb), shift (trap).
  static constexpr int key_left = 37, key_up = 38, key_right = 39, key_down = 40, key_space = 32, key_shift = 16;

 private:
  void step_menus();
  void step_room_list();
  void step_room_wait();
  void play_match();
  void release_keys();
  void hold_direction(int key);
  [[nodiscard]] bool tap(std::string_view path);
  [[nodiscard]] bool shown(std::string_view path) const;
  [[nodiscard]] bool menu_paced();
  [[nodiscard]] int64_t now() const;

  GameRoot& game_;
  BotPlayerOptions options_;
  BotBrain brain_;
  BotIntent last_intent_;
  int held_direction_ = 0;
  bool bomb_key_down_ = false;
  int bomb_key_frames_ = 0;
  int active_bombs_before_ = 0;
  bool trap_key_down_ = false;
  int64_t last_touch_ms_ = 0;
  int64_t last_key_ms_ = 0;
  int64_t room_wait_since_ms_ = -1;
  int64_t room_list_since_ms_ = -1;
  int room_list_refreshes_ = 0;
  bool awaiting_poll_ = false;  // a refresh was tapped and its list is not in yet
  int64_t last_poll_ms_ = 0;    // when the list last came in
  bool creating_room_ = false;
  bool create_sent_ = false;    // the form's OK was tapped ...
  int64_t create_sent_ms_ = 0;  // ... at this time
  int64_t entry_tapped_ms_ = -1;  // when a listed room was tapped; -1: none
  int next_touch_id_ = 1;
};

}  // namespace boomgrid::bot
