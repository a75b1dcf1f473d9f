#pragma once
// What the match needs from the rest of the game, and nothing more: the
// shared variable table, the two clocks, the room connection's sends, the
// player's identity and room, texts, sound, popups, the scene it draws into
// and the screen changes it asks for. GameRoot provides it
// (client/shell/match_link.cpp); a test may provide its own.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/meta/match_meta.h"
#include "client/platform/display/display_object.h"

namespace boomgrid {

using SharedTable = std::map<std::string, std::string, std::less<>>;

// The room as the lobby chose it.
struct MatchRoom {
  std::string name;
  int player_limit = 0;
  int map_id = 0;
};

// The own player as the account knows it.
struct MatchIdentity {
  int plid = 0;
  std::string user_name;
  int kind = 1;
  int level = 1;
  std::string flag;       // country code, "" while unknown
  double speed_buff = 0;  // the character's bonus on the base speed
  int range_buff = 0;     // the character's bonus on the bomb reach
  double prize_buff = 0;  // the character's bonus on kill points
  int64_t account_id = 0; // user_id; negative for a guest
};

// Tuning values from the client configuration (not-a-number while unknown;
// the match falls back to safe values where one is needed to run).
struct MatchTuning {
  double light_block_random = 4;
  double new_game_timer_max = 5000;
  double new_player_wait_for_next_match_timer = 5000;
  double inactivity_timeout = 600000;
  double transfertimer_low = 100;
  double transfertimer_high = 300;
  double sudden_death_onset_ms = 120000;
  std::vector<int> bonus_pack_drop_array_processed;
  double bomb_exp_time = 2000;  // the fuse
  double sudden_death_block_interval_ms = 1000;
};

class MatchHost {
 public:
  virtual ~MatchHost() = default;

  [[nodiscard]] virtual SharedTable& table() = 0;
  // Local milliseconds since the application started.
  [[nodiscard]] virtual int64_t now_ms() const = 0;
  // A uniform fraction in [0, 1) from the game's own seeded source.
  [[nodiscard]] virtual double random_fraction() = 0;

  [[nodiscard]] virtual MatchRoom room() const = 0;
  [[nodiscard]] virtual MatchIdentity identity() const = 0;
  // The room's creator as the room server counts it: the player seated
  // longest, 0 while not known yet. The room wait screen follows it and
  // takes slot lists and the start from it alone (a latecomer's too, so it
  // sends them during a match); the match screen chooses its own creator by
  // the creator rule.
  [[nodiscard]] virtual int room_creator() const = 0;
  [[nodiscard]] virtual MatchTuning tuning() const = 0;

  // Whether the match still plays; the connection's give-up and the
  // inactivity time-out clear it.
  [[nodiscard]] virtual bool game_active() const = 0;
  virtual void set_game_active(bool active) = 0;

  // The room connection: a room-wide variable message (the kit adds the
  // pending chat and the sender id), a whisper to one player, a chat line,
  // a ping request, the last ping and whether a new one arrived since asked.
  virtual void send_room_variables(std::string_view pairs) = 0;
  virtual void send_whisper(std::string_view pairs, int plid) = 0;
  virtual void send_chat(std::string_view text) = 0;
  [[nodiscard]] virtual bool chat_pending() const = 0;  // a line waits for the next message
  virtual void ask_ping() = 0;
  [[nodiscard]] virtual double current_ping() const = 0;
  [[nodiscard]] virtual bool take_ping_update() = 0;
  virtual void close_connection() = 0;
  // The chat bar over the arena: wired once its panel is on the screen; its
  // frame step (the lines' expiry, opening and sending) runs every match
  // tick; Enter and the on-screen chat button ask it to open or send.
  virtual void wire_chat_bar() = 0;
  virtual void run_chat_bar() = 0;
  virtual void trigger_chat_bar() = 0;

  [[nodiscard]] virtual std::string lang(std::string_view key) const = 0;
  virtual void play_sound(std::string_view sound) = 0;
  virtual void pop_error(std::string_view text) = 0;
  virtual void trace(std::string_view line) const = 0;

  // The lobby scene's content, where the match adds its panels; null while
  // another scene is shown.
  [[nodiscard]] virtual DisplayObject* scene() = 0;
  [[nodiscard]] virtual DisplayPtr create_symbol(std::string_view symbol, std::string instance_name) const = 0;
  [[nodiscard]] virtual std::string web_root() const = 0;

  // Screen flow.
  [[nodiscard]] virtual bool on_room_wait() const = 0;
  [[nodiscard]] virtual bool on_match() const = 0;
  virtual void go_to_match() = 0;
  // The lobby's widgets (player line, exit button) stay up on room_wait and
  // step aside for the arena on match.
  virtual void show_lobby_widgets(bool shown) = 0;
  // The exit button and the back key of the lobby scene.
  virtual void exit_button_pressed() = 0;
  virtual void return_to_room_setup() = 0;
  virtual void return_to_char_details_for_ping() = 0;
  // The account's score and coins. Kill points come only after the guard
  // of a match start; the answer is the points added (with the character's
  // prize bonus), 0 when none were due. The crown pays once per protection
  // time; true when it paid. A guest's match score moves, nothing is sent.
  virtual void start_score_guard() = 0;
  virtual void start_crown_protection() = 0;
  [[nodiscard]] virtual double award_kill(double victim_level_cip) = 0;
  [[nodiscard]] virtual bool award_crown() = 0;
  [[nodiscard]] virtual double match_score() const = 0;
  virtual void add_coin(double coins) = 0;
  // A system line in the chat over the arena (kind 4, sender -1).
  virtual void show_system_chat(std::string_view text) = 0;
  // Key listeners for the current screen (cleared when it changes).
  virtual void listen_to_keys(std::function<void(int code)> down, std::function<void(int code)> up) = 0;

  // The meta screens' side of the match: badge counting, popups, the power-up
  // list at a match start, the ad policy, clouds and the help panel. Null
  // where there are none (a test's host).
  [[nodiscard]] virtual MatchMeta* meta() { return nullptr; }
};

}  // namespace boomgrid
