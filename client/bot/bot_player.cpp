#include "client/bot/bot_player.h"

#include <algorithm>

#include "client/bot/arena_eyes.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"

namespace boomgrid::bot {
namespace {

// Touches on the menus come this far apart, as a quick player's would.
constexpr int64_t menu_touch_interval_ms = 300;
// Out of play (dead, or waiting for the next match) a player still touches
// a key now and then, so the game's inactivity limit does not end its visit.
constexpr int64_t idle_key_interval_ms = 15000;
// A room the list does not show is looked for again after a refresh, and
// created once one to four refreshes have not shown it: bots started
// together for one room wait a different number of refreshes each (by their
// seeds), so that one creates it and the others find it. The decision is
// taken on the list of a refresh just answered, never on an older one: a
// bot whose turn came one refresh earlier is creating the room meanwhile,
// and only a list asked for after that shows it.
constexpr int creating_spread = 4;
constexpr int64_t creation_patience_ms = 15000;
constexpr int64_t room_list_refresh_ms = 2500;

int key_of(rules::Direction direction) {
  switch (direction) {
    case rules::Direction::up: return BotPlayer::key_up;
    case rules::Direction::left: return BotPlayer::key_left;
    case rules::Direction::down: return BotPlayer::key_down;
    case rules::Direction::right: return BotPlayer::key_right;
  }
  return 0;
}

}  // namespace

BotPlayer::BotPlayer(GameRoot& game, BotPlayerOptions options)
    : game_(game), options_(std::move(options)), brain_(skill_for(options_.skill), options_.seed) {}

int64_t BotPlayer::now() const { return game_.platform().clock.now_ms(); }

bool BotPlayer::shown(std::string_view path) const {
  DisplayObject* object = game_.stage().root().find_path(path, true);
  return object != nullptr && object->shown();
}

bool BotPlayer::tap(std::string_view path) {
  DisplayObject* object = game_.stage().root().find_path(path, true);
  if (object == nullptr || !object->shown()) return false;
  const Rect b = object->bounds_in_stage();
  const Point centre{b.x + b.w / 2, b.y + b.h / 2};
  game_.trace("Bot: taps " + std::string(path));
  const int id = next_touch_id_++;
  game_.stage().touch_begin(id, centre);
  game_.stage().touch_end(id, centre);
  last_touch_ms_ = now();
  return true;
}

bool BotPlayer::menu_paced() { return now() - last_touch_ms_ >= menu_touch_interval_ms; }

void BotPlayer::on_frame() {
  if (game_.has_ended()) return;
  if (game_.current_screen() == Screen::match) {
    play_match();
    return;
  }
  release_keys();
  if (menu_paced()) step_menus();
}

void BotPlayer::step_menus() {
  if (game_.current_screen() != Screen::room_list) room_list_since_ms_ = -1;
  if (game_.current_screen() != Screen::room_wait) room_wait_since_ms_ = -1;
  // An error popup (a full room, a lost connection) is closed first.
  if (tap("errorpopup.okbutton")) return;
  switch (game_.current_screen()) {
    case Screen::intro:
      (void)tap("button_skip_intro");
      return;
    case Screen::start_screen:
      if (tap("button_lan_english")) return;
      if (shown("gui_client_config_loader")) return;
      (void)tap("button_start_game");
      return;
    case Screen::login_screen: {
      // The game type choice opens over the character once it is chosen.
      if (shown("button_quick_game")) {
        const bool named = options_.room_name && !options_.room_name().empty();
        if (!named && options_.only_named_rooms) return;
        (void)tap(named ? "button_join_create_game" : "button_quick_game");
        return;
      }
      if (tap("button_play_as_guest")) return;
      (void)tap("char_choose_button_done");
      return;
    }
    case Screen::room_list:
      step_room_list();
      return;
    case Screen::room_wait:
      step_room_wait();
      return;
    default:
      return;
  }
}

void BotPlayer::step_room_list() {
  const std::string wanted = options_.room_name ? options_.room_name() : std::string();
  if (room_list_since_ms_ < 0) {
    room_list_since_ms_ = now();
    room_list_refreshes_ = 0;
    creating_room_ = false;
    create_sent_ = false;
    entry_tapped_ms_ = -1;
    awaiting_poll_ = true;  // the list's own first poll
  }
  if (wanted.empty()) return;  // the quick game joins or creates by itself
  if (creating_room_) {
    // The creation is under way and the game moves on once it is in; one
    // that came to nothing (the server refused it) starts the look again.
    if (create_sent_ && now() - create_sent_ms_ < creation_patience_ms) return;
    if (create_sent_) {
      creating_room_ = create_sent_ = false;
      room_list_refreshes_ = 0;
      return;
    }
    if (!shown("lobbex_create_room_fleet")) {
      (void)tap("lx_create_room_button");
      return;
    }
    auto* field = dynamic_cast<TextField*>(game_.stage().root().find_path("lobbex_create_room_fleet.d2roomname", true));
    if (field == nullptr) return;
    if (field->text() != wanted) {
      // Clear the suggested name, then type the wanted one.
      game_.stage().set_focus(field);
      for (size_t i = field->text().size(); i > 0; --i) game_.stage().key_down(KeyEvent{keycode::backspace, ""});
      game_.stage().key_down(KeyEvent{0, wanted});
      last_touch_ms_ = now();
      return;
    }
    create_sent_ = tap("create_room_ok");
    create_sent_ms_ = now();
    return;
  }
  // A room is being entered: the game moves on once it is in; an entry that
  // came to nothing (the room filled or ended) starts the look again.
  if (entry_tapped_ms_ >= 0 && now() - entry_tapped_ms_ < creation_patience_ms && !shown("lx_room_box")) return;
  entry_tapped_ms_ = -1;
  const bool listed = shown("lx_create_room_button") && !game_.kit.collecting_room_data_flag;
  if (!listed) return;
  if (awaiting_poll_) {
    awaiting_poll_ = false;
    last_poll_ms_ = now();
  }
  for (int position = 0; position < 100; ++position) {
    const std::string item = "room_item_" + std::to_string(position);
    DisplayObject* object = game_.stage().root().find_path(item, true);
    if (object == nullptr) break;
    auto* name = dynamic_cast<TextField*>(object->find("room_name"));
    if (name != nullptr && name->text() == wanted && tap(item)) {
      entry_tapped_ms_ = now();
      return;
    }
  }
  const int wait_refreshes = 1 + static_cast<int>(options_.seed % creating_spread);
  if (room_list_refreshes_ >= wait_refreshes && options_.create_missing_room) {
    creating_room_ = true;
    return;
  }
  if (now() - last_poll_ms_ < room_list_refresh_ms) return;
  // The list's refresh button shows only a while after the list is built;
  // until then the list cannot be asked again, so nothing counts.
  if (!tap("button_refresh_list")) return;
  ++room_list_refreshes_;
  awaiting_poll_ = true;
}

void BotPlayer::step_room_wait() {
  if (room_wait_since_ms_ < 0) room_wait_since_ms_ = now();
  if (!options_.start_as_creator_after_ms || !game_.match.is_creator()) return;
  if (game_.match.wait.rw_player_count < std::max(2, options_.start_with_players) || game_.kit.lobbex_tms() == 0)
    return;
  if (now() - room_wait_since_ms_ < *options_.start_as_creator_after_ms) return;
  (void)tap("rw_start_button");
}

void BotPlayer::release_keys() {
  Stage& stage = game_.stage();
  if (held_direction_ != 0) stage.key_up(KeyEvent{held_direction_, ""});
  if (bomb_key_down_) stage.key_up(KeyEvent{key_space, ""});
  if (trap_key_down_) stage.key_up(KeyEvent{key_shift, ""});
  held_direction_ = 0;
  bomb_key_down_ = false;
  trap_key_down_ = false;
}

void BotPlayer::hold_direction(int key) {
  if (key == held_direction_) return;
  Stage& stage = game_.stage();
  if (held_direction_ != 0) stage.key_up(KeyEvent{held_direction_, ""});
  if (key != 0) stage.key_down(KeyEvent{key, ""});
  held_direction_ = key;
}

void BotPlayer::play_match() {
  const BotView view = look_at_match(game_);
  Stage& stage = game_.stage();
  const int active = game_.match.fields.combat.own.my_active_bomb_number;
  // The bomb key is held until the bomb lies (the game takes it once the
  // figure stands on its tile), then let go so the next press counts.
  if (bomb_key_down_ && (active > active_bombs_before_ || ++bomb_key_frames_ > 10 || !view.own_playing)) {
    stage.key_up(KeyEvent{key_space, ""});
    bomb_key_down_ = false;
  }
  if (trap_key_down_) {
    stage.key_up(KeyEvent{key_shift, ""});
    trap_key_down_ = false;
  }
  last_intent_ = brain_.decide(view);
  if (view.own_playing) {
    last_key_ms_ = now();
  } else if (now() - last_key_ms_ >= idle_key_interval_ms) {
    stage.key_down(KeyEvent{key_up, ""});
    stage.key_up(KeyEvent{key_up, ""});
    last_key_ms_ = now();
  }
  hold_direction(last_intent_.walk ? key_of(*last_intent_.walk) : 0);
  if (last_intent_.drop_bomb && !bomb_key_down_) {
    active_bombs_before_ = active;
    bomb_key_frames_ = 0;
    stage.key_down(KeyEvent{key_space, ""});
    bomb_key_down_ = true;
  }
  if (last_intent_.lay_trap) {
    stage.key_down(KeyEvent{key_shift, ""});
    trap_key_down_ = true;
  }
}

}  // namespace boomgrid::bot
