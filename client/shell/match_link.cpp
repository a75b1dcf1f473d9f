// Where GameRoot meets its match: the MatchHost the match reaches the game
// through, the operations the kit and the screen flow call that the match
// carries out, and the match's fields for the automation's `get`.
#include "client/match/match.h"
#include "client/match/rules/map_text.h"
#include "client/match/rules/match_variables.h"
#include "client/match/wire_values.h"
#include "client/platform/display/symbol_library.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

// NaN stands for an unknown number here, and it is the one value that differs from itself. So
// known_or(NaN, 1) gives 1, while a known 0 stays 0 and is not replaced.
double known_or(double value, double fallback) { return value == value ? value : fallback; }

}  // namespace

// Holds no match state of its own: each call reads or changes the GameRoot behind the reference,
// so the match sees the current values of kit, account and room. The GameRoot has to outlive this
// object.
class GameMatchHost final : public MatchHost {
 public:
  explicit GameMatchHost(GameRoot& game) : game_(game) {}

  MatchMeta* meta() override { return &game_.meta; }

  SharedTable& table() override { return game_.kit.shared_table; }
  [[nodiscard]] int64_t now_ms() const override { return game_.platform_.clock.now_ms(); }
  double random_fraction() override { return game_.random_fraction(); }

  [[nodiscard]] MatchRoom room() const override {
    return {game_.kit.lx_selected_room_name, game_.kit.lx_selected_room_player_limit, game_.kit.lx_selected_room_map_id};
  }
  [[nodiscard]] int room_creator() const override { return game_.kit.lx_room_creator(); }
  // Builds a fresh snapshot on each call. A copy kept by the caller does not follow later changes
  // such as a new level or flag, so ask again when those matter.
  [[nodiscard]] MatchIdentity identity() const override {
    MatchIdentity me;
    me.plid = game_.kit.plid;
    me.user_name = game_.account.my_user_name;
    me.kind = game_.account.my_kind;
    // The fallback has to come before the cast, since converting NaN to an integer is undefined in
    // C++. The cast drops the fraction: 3.9 becomes 3, and an unknown level becomes 1.
    me.level = static_cast<int>(known_or(game_.account.progression.my_level, 1));
    me.flag = game_.run.my_flag;
    me.speed_buff = game_.account.my_kind_speed_buff;
    me.range_buff = static_cast<int>(known_or(game_.account.my_kind_range_buff, 0));
    me.prize_buff = known_or(game_.account.my_kind_prize_buff, 0);
    // An unknown user id is passed on as account 0.
    me.account_id = static_cast<int64_t>(known_or(game_.account.user_id, 0));
    return me;
  }
  // Starts from the defaults that MatchTuning gives itself and replaces each number the client
  // config knows. If bomb_exp_time is NaN in the config, the value already in tuning is written
  // back, so that one setting keeps its default while the others still change.
  [[nodiscard]] MatchTuning tuning() const override {
    const ClientConfig& config = game_.run.client_config;
    MatchTuning tuning;
    tuning.light_block_random = known_or(config.light_block_random, tuning.light_block_random);
    tuning.new_game_timer_max = known_or(config.new_game_timer_max, tuning.new_game_timer_max);
    tuning.new_player_wait_for_next_match_timer =
        known_or(config.new_player_wait_for_next_match_timer, tuning.new_player_wait_for_next_match_timer);
    tuning.inactivity_timeout = known_or(config.inactivity_timeout, tuning.inactivity_timeout);
    tuning.transfertimer_low = known_or(config.transfertimer_low, tuning.transfertimer_low);
    tuning.transfertimer_high = known_or(config.transfertimer_high, tuning.transfertimer_high);
    tuning.sudden_death_onset_ms = known_or(config.sudden_death_onset_ms, tuning.sudden_death_onset_ms);
    // Copied as it stands, without a fallback: whatever the config holds replaces the default,
    // even when it is empty.
    tuning.bonus_pack_drop_array_processed = config.bonus_pack_drop_array_processed;
    tuning.bomb_exp_time = known_or(config.bomb_exp_time, tuning.bomb_exp_time);
    tuning.sudden_death_block_interval_ms =
        known_or(config.sudden_death_block_interval_ms, tuning.sudden_death_block_interval_ms);
    return tuning;
  }
  [[nodiscard]] bool game_active() const override { return game_.room.game_active; }
  void set_game_active(bool active) override { game_.room.game_active = active; }

  void send_room_variables(std::string_view pairs) override { game_.kit.lobbex_transfer_data(pairs); }
  void send_whisper(std::string_view pairs, int plid) override { game_.kit.lobbex_transfer_whisper_data(pairs, plid); }
  void send_chat(std::string_view text) override { game_.kit.lobbex_chat_send(text, 1, ""); }
  [[nodiscard]] bool chat_pending() const override { return !game_.kit.lx_chat_transfer_data.empty(); }
  void ask_ping() override { game_.kit.lobbex_ask_ping(); }
  [[nodiscard]] double current_ping() const override { return game_.kit.lx_current_ping; }
  // Reads and clears the flag in one step, so a ping update is reported to one caller once. A
  // second call gives false until the flag is raised again; use it in a single place.
  bool take_ping_update() override { return std::exchange(game_.kit.lx_ping_updated_flag, false); }
  void close_connection() override { game_.kit.lx_socket_close_and_delete(); }
  void wire_chat_bar() override { game_.kit.lx_wire_chat_bar(); }
  // Expiry runs before the write, so the bar is written from the chat as it stands after old
  // entries are dealt with. In the other order the bar would lag one call behind.
  void run_chat_bar() override {
    game_.kit.expire_chat();
    game_.kit.chat_write_bar();
  }
  void trigger_chat_bar() override { game_.kit.chat_enter_triggered = true; }

  [[nodiscard]] std::string lang(std::string_view key) const override { return game_.return_lang_txt(key); }
  void play_sound(std::string_view sound) override { game_.play_sound(sound); }
  void pop_error(std::string_view text) override { game_.pop_error(text); }
  void trace(std::string_view line) const override { game_.trace(line); }

  // The lobby's screens share one scene symbol, so this gives a scene on the room wait screen and
  // the room list as well as in the match. Elsewhere it is null, and it can be null in the lobby
  // too if the symbol could not be created, so callers have to check.
  DisplayObject* scene() override { return game_.shown_symbol_ == "screen_lobby" ? game_.screen_content() : nullptr; }
  [[nodiscard]] DisplayPtr create_symbol(std::string_view symbol, std::string instance_name) const override {
    return game_.create_symbol(symbol, std::move(instance_name));
  }
  [[nodiscard]] std::string web_root() const override { return game_.run.web_root; }

  [[nodiscard]] bool on_room_wait() const override { return game_.current_screen() == Screen::room_wait; }
  [[nodiscard]] bool on_match() const override { return game_.current_screen() == Screen::match; }
  // The change stops on the match screen instead of playing on. When called from inside an entry
  // action it is queued, and the current screen is still the old one on return; otherwise the
  // match's entry action has already run by then.
  void go_to_match() override { game_.go_to(Screen::match, false); }
  void show_lobby_widgets(bool shown) override {
    if (DisplayObject* panel = game_.lx_lobby_panel()) panel->visible = shown;
  }
  // Where this leads depends on the screen: before room_wait in the lobby's order it goes back to
  // the character details, from room_wait on it goes to the room setup.
  void exit_button_pressed() override { game_.exit_button_pressed_execute(); }
  void return_to_room_setup() override { game_.return_to_room_setup(); }
  void return_to_char_details_for_ping() override {
    // Raised before the return, because that call can run the start screen's entry action before
    // it comes back, and a flag set afterwards would be too late for it.
    game_.run.ping_warning_popup = true;
    game_.return_to_char_details();
  }
  void start_score_guard() override { progression().start_score_gain_time_limit(now_ms()); }
  void start_crown_protection() override { progression().start_crown_protection(now_ms()); }
  // Without a web service the call ends before the progression is touched, so nothing is counted
  // and the result is 0. With one, the result is the points awarded, also when sending them
  // failed: a failure is traced and does not take the points back.
  double award_kill(double victim_level_cip) override {
    if (!game_.account.api) return 0;
    const Progression::Award award = progression().award_kill(
        victim_level_cip, known_or(game_.account.my_kind_prize_buff, 0), game_.run.client_config.max_score_gain_limit,
        now_ms(), game_.account.my_player_id, *game_.account.api);
    if (award.sent.failed()) game_.trace("add_score not sent: " + award.sent.error);
    return award.points;
  }
  // True means that points were awarded, not that the web service received them; a failed send
  // still gives true when the points are above 0.
  bool award_crown() override {
    if (!game_.account.api) return false;
    const Progression::Award award = progression().award_crown(now_ms(), game_.account.my_player_id, *game_.account.api);
    if (award.sent.failed()) game_.trace("add_score not sent: " + award.sent.error);
    return award.points > 0;
  }
  [[nodiscard]] double match_score() const override { return game_.account.progression.my_match_score; }
  // Coins are dropped, not kept for later, when there is no web service.
  void add_coin(double coins) override {
    if (game_.account.api) game_.account.add_coin(coins);
  }

  void show_system_chat(std::string_view text) override { game_.kit.lobbex_ingame_process_new_chat(text, 4, "", -1); }

  // The match sees key codes alone, not the events. A change of screen empties the screen's
  // listener lists before the new entry action runs, so register from that entry action or later,
  // and again on each new arrival.
  void listen_to_keys(std::function<void(int)> down, std::function<void(int)> up) override {
    game_.add_screen_key_listener([down = std::move(down)](const KeyEvent& key) { down(key.code); });
    game_.add_screen_key_up_listener([up = std::move(up)](const KeyEvent& key) { up(key.code); });
  }

 private:
  Progression& progression() { return game_.account.progression; }

  GameRoot& game_;
};

// The caller owns the host, which keeps a reference to this GameRoot and so must be destroyed
// before it.
std::unique_ptr<MatchHost> GameRoot::make_match_host() { return std::make_unique<GameMatchHost>(*this); }

// --- What the kit reports, carried out by the match ------------------------

void GameRoot::room_creator_handle_player_login(int player) { match.room_creator_handle_player_login(player); }
void GameRoot::add_player(int player, std::string_view user_name) { match.add_player(player, user_name); }
void GameRoot::send_own_details_to_newcomer() { match.send_own_details_to_newcomer(); }
void GameRoot::room_creator_handle_player_logout(int player) { match.room_creator_handle_player_logout(player); }
void GameRoot::remove_player(int player) { match.remove_player(player); }
void GameRoot::rw_update_chat_box_text() {
  match.rw_update_chat_box_text(kit.rw_chat_box_array, kit.rw_current_chat_color);
}
void GameRoot::clear_movement_keys() { match.clear_movement_keys(); }

// --- What the screen flow calls ---------------------------------------------

void GameRoot::reset_match_fields() { match.reset_match_state(); }
void GameRoot::reset_sudden_death() { match.sudden_death_reset(); }
// Seats count from 1, so with a limit of 4 player 4 stays and player 5 is sent back to the room
// setup.
void GameRoot::accidental_login_check() {
  if (kit.plid > kit.lx_selected_room_player_limit) return_to_room_setup();
}

// Every received match variable is checked against the one table of them:
// its sender (a player's own entries only from that player, the match
// creator's only from the match's creator, the room creator's only from the
// player seated longest) and its type and range. On the room wait screen the
// match's creator is not known; what that screen acts on (slot lists, the
// start, a kick) is the room creator's, also for a latecomer to a running
// match.
void GameRoot::check_received_match_variables() {
  // The creators and the screen are looked up for each pair as it arrives, not when the check is
  // installed, so one installation serves across screen changes.
  kit.lx_pair_check = [this](std::string_view name, std::string_view value, double sender) {
    // An unknown sender (NaN) becomes 0 before the cast, which would be undefined for NaN.
    const int sender_id = sender == sender ? static_cast<int>(sender) : 0;
    const rules::Creators creators{current_screen() == Screen::room_wait ? 0 : match.fields.room_creator_id,
                                   kit.lx_room_creator()};
    // The order matters: a refused pair returns here and never reaches the match's own note of
    // received pairs.
    if (!rules::accept_received_pair(name, value, sender_id, creators)) return false;
    match.note_match_pair(name, value, sender_id);
    return true;
  };
}

// The lambdas read their values when a field is asked for, not now. Those that capture m refer to
// match.fields itself, so that object has to stay in place as long as the registry is used.
void GameRoot::register_match_fields() {
  FieldRegistry& f = fields_;
  const MatchFields& m = match.fields;
  f.add("game_state", [&m] { return printable(static_cast<int>(m.state.game_state)); });
  f.add_field("room_creator_id", m.room_creator_id);
  f.add_field("alive_player_amount", m.alive_player_amount);
  f.add_field("online_player_amount", m.online_player_amount);
  f.add_field("matches_ended", m.matches_ended);
  f.add_field("new_match_flag", m.new_match_flag);
  f.add("match_start_timer", [&m] { return printable(m.state.match_start_timer); });
  f.add("new_game_timer", [&m] { return printable(m.state.new_game_timer); });
  f.add_field("transfertimer", m.transfer.transfertimer);
  f.add("my_tile_x", [this] { return printable(match.own_tile().x); });
  f.add("my_tile_y", [this] { return printable(match.own_tile().y); });
  f.add("rw_player_count", [this] { return printable(match.wait.rw_player_count); });
  f.add("player_slot_array", [this] {
    std::string text;
    // Entry 0 is skipped because slots count from 1. An array of 0,3,1,0,0 gives "3,1,0,0"; an
    // array with just entry 0, or none, gives an empty text.
    for (size_t i = 1; i < match.wait.player_slot_array.size(); ++i)
      text += (i > 1 ? "," : "") + std::to_string(match.wait.player_slot_array[i]);
    return text;
  });
  f.add("block_array", [this] { return rules::write_map_text(match.fields.block_array); });
  f.add("match_digest", [this] { return match.last_match_digest(); });
  f.add("match_digest_point", [this] {
    const auto& last = match.fields.digest_points.last();
    return last ? printable(last->point) : std::string("<none>");
  });
  f.add("match_digest_points", [this] { return printable(match.fields.digest_points.made()); });
  // Tells whether the time is known without giving it, as 0 stands for unknown.
  f.add("tms_known", [this] { return printable(kit.lobbex_tms() != 0); });
  f.add("my_active_bomb_number", [this] { return printable(match.fields.combat.own.my_active_bomb_number); });
  f.add_field("my_match_score", account.progression.my_match_score);
  // True once kills earn points in this match (the guard after its start is over).
  f.add("score_gain_open", [this] {
    // The limit itself already counts as open: with the timer at 5000, a clock of 4999 gives false
    // and 5000 gives true.
    return printable(platform_.clock.now_ms() >= account.progression.score_gain_time_limit_timer);
  });
  // Where player N's figure stands in the arena ("x,y"), "<none>" without one.
  for (int id = 1; id <= 4; ++id) {
    // The id is captured by value, since the loop variable is gone by the time the field is read.
    // It is also the index into player_array, which therefore needs at least five entries.
    f.add("player_figure_" + std::to_string(id), [this, id] {
      // The lock keeps the figure alive while both coordinates are read, and gives null once the
      // figure has been destroyed.
      const DisplayPtr figure = match.fields.player_array[static_cast<size_t>(id)].lock();
      return figure ? printable(static_cast<double>(figure->x)) + "," + printable(static_cast<double>(figure->y))
                    : std::string("<none>");
    });
  }
}

}  // namespace boomgrid
